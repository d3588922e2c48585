#include "UPic.h"

#include "Animations.h"
#include "ErrorReport.h"
#include "FileDrop.h"
#include "FieldConversion.h"
#include "FileListView.h"
#include "EntryIntake.h"
#include "ListLegend.h"
#include "NothingDrawnNotes.h"
#include "OwnEntriesHost.h"
#include "ParticleEntry.h"
#include "PictureProbe.h"
#include "PictureTurn.h"
#include "PictureZoom.h"
#include "PlayerControls.h"
#include "PlotFrame.h"
#include "UMain.h"
#include "WindowsHost.h"
#include "UiFonts.h"
#include "VelliskError.h"

#include <QApplication>

#include <algorithm>
#include <utility>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMimeData>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Vellisk"));
    setWindowIcon(QIcon(QStringLiteral(":/vellisk.png")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(UiFonts::window());
    Image1 = new PictureView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1, 1);
    ToolBar = new PictureToolBar(this);
    layout->addWidget(ToolBar);
    m_player = new Player(Image1, [] { return Form1 ? Form1->Run.DelayMs : 0; }, this);
    // The overlays show the time of the step shown, live or rewound.
    Image1->setShownStep([this] { return m_player->log().hasDrawing() ? m_player->log().shownStep() : -1; });
    m_playerControls = new PlayerControls(m_player, ToolBar, this);
    m_probe = new PictureProbe(Image1, m_player, ToolBar, [this](std::uint64_t id) { emit entryPicked(id); });
    m_legend = new ListLegend(m_player, Form1->ListView1);
    m_nothingDrawn = new NothingDrawnNotes(Form1->ListView1, ToolBar, this);
    // The main window joins its parts to this window's: the animations'
    // host, the film's export, the commands' keys.
    Form1->pictureWindowMade(*this);
    resize(PictureSurface::DefaultWidth, PictureSurface::DefaultHeight + ToolBar->sizeHint().height());
    m_zoom = new PictureZoom(Image1, this);
    m_turn = new PictureTurn(
        Image1, {.texts = [] { return Form1->panelTexts(); },
                 .entries = [] { return Form1->host().entryCaptions(); },
                 .colours =
                     [] {
                         std::vector<QRgb> colours;
                         for (int e = 0; e < Form1->host().entryCount(); ++e)
                             colours.push_back(toRgb(Form1->host().runState().colourOf(e)));
                         return colours;
                     },
                 .insetShown = [] { return Form1->host().insetShown(); },
                 .settle = [](const std::optional<ViewProjection> &view) { Form1->settleView(view); }});
    ErrorReport::guard([this] { FormCreate(); });
}

TForm2::~TForm2()
{
    if (Form1)
        Form1->pictureWindowGone();
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::FormCreate()
{
    Form1->SpeedButton2->setEnabled(true);
    setAcceptDrops(true);
}

void TForm2::ResetPicture()
{
    Form1->ResetPending = 0;
    PictureSurface &surface = Image1->surface();
    // The screen and the player follow whatever the frame got to, an error
    // included.
    struct Follow
    {
        TForm2 *window;
        ~Follow() { window->pictureWasReset(); }
    } follow{this};
    PlotFrame::draw(surface, Form1->panelTexts(), Form1->CheckBox7->isChecked());
}

void TForm2::pictureWasReset()
{
    // The frame's mappings for the status line, when its fields convert; a
    // field that does not has already been reported by the reset itself.
    std::optional<PlotMap> plot;
    std::optional<InsetMap> inset;
    PointSelection selection;
    const PanelTexts texts = Form1->panelTexts();
    const PictureSurface &surface = Image1->surface();
    try {
        using FieldConversion::toDecimal;
        plot.emplace(float(surface.width()), float(surface.height()), toDecimal(texts.XSLEdit),
                     toDecimal(texts.XELEdit), toDecimal(texts.YSLEdit), toDecimal(texts.YELEdit));
        if (Form1->CheckBox7->isChecked())
            inset.emplace(float(surface.width()), texts.insetParameters());
        selection = PointSelection::fromTexts(texts, texts.Unwrap);
    } catch (const VelliskError &) {
    }
    m_player->pictureReset(plot, inset, selection);
    // A fresh frame shows no drawing, and nothing of one over it.
    Image1->setOverlays(nullptr);
    Image1->followPicture();
    m_nothingDrawn->clear();
}

void TForm2::FormShow() { ResetPicture(); }

void TForm2::FormClose()
{
    Form1->SpeedButton2->setEnabled(false);
    Form1->clearStopFlag();
    Form1->ResetPending = 1;
    // A paused drawing goes on into the hidden picture.
    m_player->resumeAll();
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed && screen()) {
        m_placed = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
    // Restoring a minimized window must not wipe the picture.
    if (event->spontaneous())
        return;
    if (!m_keepShowError) {
        ErrorReport::guard([this] { FormShow(); });
        return;
    }
    try {
        FormShow();
    } catch (...) {
        m_showError = std::current_exception();
    }
}

void TForm2::showForDrawing()
{
    m_keepShowError = true;
    m_showError = nullptr;
    show();
    raise();
    m_keepShowError = false;
    if (const std::exception_ptr error = std::exchange(m_showError, nullptr))
        std::rethrow_exception(error);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    ErrorReport::guard([this] { FormClose(); });
    event->accept();
}

void TForm2::dragEnterEvent(QDragEnterEvent *event) { FileDrop::acceptFiles(event); }

void TForm2::dragMoveEvent(QDragMoveEvent *event) { FileDrop::acceptFiles(event); }

void TForm2::dropEvent(QDropEvent *event)
{
    FileDrop::deliver(event, this, [this](const QStringList &names) { WMDropFiles(names); });
}

void TForm2::WMDropFiles(const QStringList &names)
{
    // Dropping data files asks for them to be drawn, so a stop left over
    // from an earlier drawing is cleared first, as "加绘" does; a stop during
    // the drop's drawings still ends them all.
    const QStringList entries = Form1->intake(this).entriesOf(names, Form1->panelSelection());
    if (!entries.isEmpty())
        Form1->clearStopFlag();
    for (qsizetype e = 0; e < entries.size();) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(entries[e]);
        if (!particle) {
            Form1->DrawFile(entries[e++]);
            continue;
        }
        // A many-particle file is drawn as one beam of its particles: one
        // after another, thousands of them would take the better part of an
        // hour. Its entries stand together, in the order of its particles.
        qsizetype end = e + 1;
        while (end < entries.size() && ParticleEntry::parse(entries[end]).value_or(ParticleEntry{}).file == particle->file)
            ++end;
        // A stop ends the drop's later drawings, as it ends those of single files.
        if (Form1->host().stopFlag() == 0) {
            OwnEntriesHost beam(Form1->host(), entries.mid(e, end - e), particle->file);
            Animations::DrawBeam(beam);
        }
        e = end;
    }
    Form1->ReloadPending = 1;
}
