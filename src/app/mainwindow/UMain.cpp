/*
 * Builds the main window, with its file list, fixed panel and extended options, and turns clicks,
 * keys, drops and edits into drawing work. Most edits do not draw: they raise ResetPending or
 * ReloadPending, which are handed to the drawings through the WindowsHost. Texts of bound fields
 * live in a settings model, and drawings get them through methods such as panelTexts and
 * trailColour. The drawing commands need that host, which exists between pictureWindowMade and
 * pictureWindowGone; outside that time host() throws.
 */
#include "UMain.h"

#include "Animations.h"
#include "DragPanel.h"
#include "DrawCommands.h"
#include "AppInfo.h"
#include "AppSettings.h"
#include "BackgroundLoad.h"
#include "BoxOwner.h"
#include "CommandKeys.h"
#include "ColumnsOffer.h"
#include "ErrorReport.h"
#include "FieldConversion.h"
#include "FieldGroup.h"
#include "FileDrop.h"
#include "FileListView.h"
#include "FilmExport.h"
#include "FitToData.h"
#include "FullWords.h"
#include "FilePaths.h"
#include "EntryIntake.h"
#include "ParticleStore.h"
#include "ParticleEntry.h"
#include "KeyFilter.h"
#include "LabeledEdit.h"
#include "PanelWidgets.h"
#include "NothingDrawnNotes.h"
#include "OptionTable.h"
#include "DrawingSettingsModel.h"
#include "FieldBindings.h"
#include "FigureOfDrawing.h"
#include "PictureSaveDialog.h"
#include "PictureOverlays.h"
#include "PictureWriter.h"
#include "Player.h"
#include "QuietFileDialog.h"
#include "SelectionGroup.h"
#include "SnapshotWriter.h"
#include "TrailColourGroup.h"
#include "OptionsPanel.h"
#include "OverlayGroup.h"
#include "UAbout.h"
#include "UPic.h"
#include "UiFonts.h"
#include "VelliskError.h"
#include "WindowsHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QToolButton>

#include <algorithm>


TForm1 *Form1 = nullptr;

namespace {

// The default of the option a field shows, from the one table of options.
QString defaultOf(const char *option) { return OptionTable::row(QString::fromLatin1(option)).defaultValue(); }

// The list and the panel stand side by side and fill the window exactly: 219 + 153 = 372. Change
// one of the three and another must follow.
constexpr int ClientWidth = 372;
constexpr int ListWidth = 219;
constexpr int PanelWidth = 153;
constexpr int PanelHeightWithInset = 478;
constexpr int PanelHeightWithoutInset = 344; // down to the bottom of "局部图"

QFont windowFont() { return UiFonts::window(); }

// The Kai face used for the labelled fields and some buttons.
QFont kaiFont() { return UiFonts::kai(); }

using PanelWidgets::edit;
using PanelWidgets::label;

QToolButton *flatButton(const QString &caption, const QRect &place, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setAutoRaise(true);
    // The buttons do not take the focus, so a click leaves it in the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(place);
    return b;
}

LabeledEdit *labeledEdit(const QString &label, const QString &text, const QRect &place, QWidget *parent)
{
    auto *e = new LabeledEdit(label, text, place, parent);
    e->setFont(kaiFont());
    e->setAcceptDrops(false);
    return e;
}

QCheckBox *checkBox(const QString &caption, const QRect &place, bool checked, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setGeometry(place);
    c->setChecked(checked);
    return c;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent, Qt::Window), m_snapshotWriter(std::make_unique<SnapshotWriter>(&m_wait))
{
    setWindowTitle(AppInfo::Title);
    setWindowIcon(QIcon(QStringLiteral(":/vellisk.png")));
    // The flags are listed one by one to leave out the maximise button. Staying on top has to
    // agree with CheckBox2, which is built checked and whose handler runs on clicks only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The order matters: the bindings, the tab order and the layout all use the controls made
    // here, and the bindings must exist before anything asks for the panel's settings.
    buildControls();
    bindFields();
    setTabOrder();
    fitToContents();
    // Handlers are connected after the default texts are in place: none runs
    // while the window is built.
    connectHandlers();
    bindKeys();
    ErrorReport::guard([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // Form1 is cleared only if it still points here, so destroying another window of this class
    // leaves it alone.
    if (Form1 == this)
        Form1 = nullptr;
}

// Makes the controls with Qt parents, which own them. The panel's controls stand at fixed pixel
// positions within it, while the list, the panel itself and the extended options are placed again
// by placeListAndPanel whenever the window changes size.
void TForm1::buildControls()
{
    ListView1 = new FileListView(this);
    ListView1->setGeometry(0, 0, ListWidth, PanelHeightWithInset);
    ListView1->setToolTip(tr("双击直接添加绘图,按del可以直接删除选定的文件"));

    Panel1 = new DragPanel(this);
    Panel1->setGeometry(ListWidth, 0, PanelWidth, PanelHeightWithInset);
    QWidget *p = Panel1;

    XSLEdit = labeledEdit(tr(" X范围 "), defaultOf("x-start"), {42, 1, 39, 22}, p);
    XELEdit = labeledEdit(QStringLiteral("－ "), defaultOf("x-end"), {110, 1, 41, 22}, p);
    XELEdit->label()->setLayoutDirection(Qt::RightToLeft); // read right to left: the blank shows first
    YSLEdit = labeledEdit(tr(" Y范围 "), defaultOf("y-start"), {41, 30, 41, 22}, p);
    YELEdit = labeledEdit(QStringLiteral("－ "), defaultOf("y-end"), {110, 31, 41, 22}, p);
    SXEdit = edit(defaultOf("sphere-x"), {41, 60, 41, 21}, p);
    SYEdit = edit(defaultOf("sphere-y"), {110, 58, 41, 21}, p);
    Label1 = label(tr("球心"), {11, 66, 30, 13}, p);
    LabeledEdit4 = labeledEdit(tr("速度"), defaultOf("speed"), {111, 87, 41, 22}, p);
    LabeledEdit4->setToolTip(tr("数字越大，产生的速度越快"));
    SREdit = edit(defaultOf("sphere-radius"), {42, 88, 41, 21}, p);
    Label2 = label(tr("半径"), {11, 92, 30, 13}, p);
    LEdit = edit(defaultOf("stride"), {110, 112, 41, 21}, p);
    CheckBox5 = checkBox(tr("线间隔"), {15, 116, 57, 17}, false, p);
    SeEdit = edit(defaultOf("snapshots"), {110, 137, 41, 21}, p);
    CheckBox4 = checkBox(tr("连存   点间隔"), {14, 139, 95, 17}, false, p);
    SaveEdit = edit(defaultOf("extra-name"), {78, 163, 73, 21}, p);
    SaveEdit->setAccessibleDescription(tr("附加名字参数")); // its hint is never shown
    Label3 = label(tr("附加名字"), {12, 165, 61, 13}, p);
    CheckBox3 = checkBox(tr("束流"), {11, 193, 49, 17}, true, p);
    CheckBox1 = checkBox(tr("默认"), {92, 193, 44, 17}, false, p);

    SpeedButton1 = flatButton(tr("打开"), {14, 222, 34, 22}, p);
    SpeedButton4 = flatButton(tr("删除"), {58, 222, 34, 22}, p);
    SpeedButton8 = flatButton(tr("清空"), {103, 222, 34, 22}, p);
    SpeedButton3 = flatButton(tr("全绘"), {14, 250, 34, 22}, p);
    SpeedButton7 = flatButton(tr("加绘"), {59, 250, 34, 22}, p);
    SpeedButton10 = flatButton(tr("停止"), {103, 250, 34, 22}, p);
    SpeedButton2 = flatButton(tr("存图"), {14, 277, 34, 24}, p);
    SpeedButton9 = flatButton(tr("清图"), {60, 278, 33, 22}, p);
    SpeedButton5 = flatButton(tr("说明"), {104, 279, 34, 22}, p);
    SpeedButton6 = flatButton(tr("退出"), {104, 308, 34, 22}, p);
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton6})
        b->setFont(kaiFont());

    CheckBox2 = checkBox(tr("总在最前"), {8, 304, 65, 17}, true, p);
    CheckBox2->setLayoutDirection(Qt::RightToLeft); // box to the right of the caption
    CheckBox7 = checkBox(tr("局部图"), {8, 327, 62, 17}, false, p);
    CheckBox7->setLayoutDirection(Qt::RightToLeft);

    GroupBox1 = new QGroupBox(tr("局部图参数"), p);
    // Begins at 344, where the panel without the inset ends, and reaches down to 344 + 133 = 477,
    // just inside the 478 of the panel with it.
    GroupBox1->setGeometry(1, 344, 151, 133);
    GroupBox1->hide();
    // What follows has the group as parent, so its positions count from the group's corner and
    // hiding the group hides it all.
    QWidget *g = GroupBox1;
    Label4 = label(tr("左上"), {8, 23, 24, 13}, g);
    LXEdit = edit(defaultOf("inset-left"), {40, 23, 41, 21}, g);
    LYEdit = edit(defaultOf("inset-top"), {88, 23, 41, 21}, g);
    Label5 = label(tr("边长"), {8, 40, 24, 13}, g);
    SLEdit = edit(defaultOf("inset-side"), {40, 47, 41, 21}, g);
    CheckBox6 = checkBox(tr("默认"), {89, 50, 44, 17}, false, g);
    LXSLEdit = labeledEdit(tr(" X范围 "), defaultOf("inset-x-start"), {41, 80, 41, 22}, g);
    LXELEdit = labeledEdit(QStringLiteral("－ "), defaultOf("inset-x-end"), {99, 80, 41, 22}, g);
    LXELEdit->label()->setLayoutDirection(Qt::RightToLeft);
    LYSLEdit = labeledEdit(tr(" Y范围 "), defaultOf("inset-y-start"), {41, 109, 41, 22}, g);
    LYELEdit = labeledEdit(QStringLiteral("－ "), defaultOf("inset-y-end"), {99, 109, 41, 22}, g);

    // In the one free place of the panel, below "退出" beside "局部图", so
    // that no control moves. Reached by clicking, not by Tab: the tab order
    // runs through the panel's controls as designed.
    OptionsBox = checkBox(tr("扩展选项"), {74, 330, 78, 14}, AppSettings::optionsShown(), p);
    OptionsBox->setObjectName(QStringLiteral("OptionsBox"));
    OptionsBox->setFocusPolicy(Qt::ClickFocus);
    Options = new OptionsPanel(this);
    // OptionsBox starts from the saved setting, but its handler answers clicks only, so the panel
    // is matched to it by hand here.
    Options->setVisible(OptionsBox->isChecked());
    Selection = Options->Selection;
    TrailColour = Options->TrailColour;
    Overlays = Options->Overlays;
    FieldMarks = Options->Field;
    // 着色 offers the columns of the listed data as the list changes: once
    // the change is complete, not at each of thousands of entries, and found
    // off the windows' thread.
    auto *columnsChange = new QTimer(this);
    columnsChange->setSingleShot(true);
    // A single shot of 0 ms fires when the event loop next runs, and starting it again merely
    // restarts the same shot. A thousand entriesChanged signals in one go thus end in one request.
    columnsChange->setInterval(0);
    auto *columnsOffer =
        new ColumnsOffer([this](const QStringList &columns) { TrailColour->setDataColumns(columns); }, this);
    // The list and the panel are read when the timer fires, so the request describes the finished
    // change. The captions are gathered into a list of their own, and the offer needs no access to
    // the list view.
    ErrorReport::connect(columnsChange, &QTimer::timeout, this, [this, columnsOffer] {
        QStringList captions;
        for (int e = 0; e < ListView1->entryCount(); ++e)
            captions.append(ListView1->captionAt(e));
        columnsOffer->request(captions, ParticleStore::stepsOf(panelSelection()));
    });
    // QTimer::start is overloaded; the empty qOverload picks the one without arguments, which
    // keeps the interval of 0.
    connect(ListView1, &FileListView::entriesChanged, columnsChange, qOverload<>(&QTimer::start));

    // Captions shortened to fit their boxes show their full words as tooltips.
    const std::pair<QWidget *, QString> fullWords[] = {
        {XSLEdit->label(), tr(" X范围 ", "full words")},   {YSLEdit->label(), tr(" Y范围 ", "full words")},
        {LXSLEdit->label(), tr(" X范围 ", "full words")},  {LYSLEdit->label(), tr(" Y范围 ", "full words")},
        {Label1, tr("球心", "full words")},               {Label2, tr("半径", "full words")},
        {LabeledEdit4->label(), tr("速度", "full words")}, {CheckBox5, tr("线间隔", "full words")},
        {CheckBox4, tr("连存   点间隔", "full words")},    {Label3, tr("附加名字", "full words")},
        {CheckBox3, tr("束流", "full words")},             {CheckBox1, tr("默认", "full words")},
        {CheckBox6, tr("默认", "full words")},             {SpeedButton4, tr("删除", "full words")},
        {SpeedButton8, tr("清空", "full words")},          {SpeedButton3, tr("全绘", "full words")},
        {SpeedButton7, tr("加绘", "full words")},          {SpeedButton2, tr("存图", "full words")},
        {SpeedButton9, tr("清图", "full words")},          {SpeedButton5, tr("说明", "full words")},
        {CheckBox2, tr("总在最前", "full words")},          {CheckBox7, tr("局部图", "full words")},
        {Label4, tr("左上", "full words")},               {Label5, tr("边长", "full words")},
        {OptionsBox, tr("扩展选项", "full words")},
    };
    // The second argument of tr sets these texts apart from the captions with the same source
    // text, so a translation can have a short caption and a long tooltip.
    for (const auto &[control, words] : fullWords)
        FullWords::attach(control, words);

    auto *decimal = new KeyFilter(KeyFilter::DecimalKeys, this);
    for (QLineEdit *e : {static_cast<QLineEdit *>(LabeledEdit4), static_cast<QLineEdit *>(XSLEdit),
                         static_cast<QLineEdit *>(XELEdit), static_cast<QLineEdit *>(YSLEdit),
                         static_cast<QLineEdit *>(YELEdit), SXEdit, SYEdit, SREdit,
                         static_cast<QLineEdit *>(LXELEdit), static_cast<QLineEdit *>(LYSLEdit), LXEdit, LYEdit,
                         SLEdit, static_cast<QLineEdit *>(LXSLEdit), static_cast<QLineEdit *>(LYELEdit)})
        decimal->install(e);
    // These two fields take whole numbers, and their change handlers convert the text to an
    // integer at every edit.
    auto *digits = new KeyFilter(KeyFilter::DigitKeys, this);
    digits->install(SeEdit);
    digits->install(LEdit);
}

void TForm1::setTabOrder()
{
    const QList<QWidget *> order = {XSLEdit, XELEdit, YSLEdit,  YELEdit, SXEdit,    SYEdit,   SREdit,
                                    CheckBox2, LabeledEdit4, CheckBox3, CheckBox1, CheckBox4, SeEdit, SaveEdit,
                                    CheckBox5, LEdit,   LXEdit,   SLEdit,  LXSLEdit,  LXELEdit, LYELEdit,
                                    LYSLEdit, LYEdit,   CheckBox6, CheckBox7, Selection->FirstStepEdit,
                                    Selection->StepStrideEdit, Selection->StepsEdit, Selection->PlaneBox,
                                    Selection->ViewAnglesEdit, Selection->ViewBox, Selection->PerspectiveEdit,
                                    Selection->SphereZEdit, Selection->UnwrapBox, Selection->HideBox,
                                    TrailColour->TrailEdit, TrailColour->FadeBox, TrailColour->ColourByBox,
                                    TrailColour->HeadBox, TrailColour->MapBox, TrailColour->RangeLowEdit,
                                    TrailColour->RangeHighEdit, Overlays->TitleEdit, Overlays->TimeEdit,
                                    Overlays->DtEdit, Overlays->CornerBox, Overlays->LegendBox, Overlays->BoxBox,
                                    FieldMarks->BackgroundEdit, FieldMarks->NoSphereBox, FieldMarks->InvertYBox,
                                    FieldMarks->XTitleEdit, FieldMarks->YTitleEdit, FieldMarks->PointSizeEdit,
                                    FieldMarks->LinesBox, FieldMarks->LineWidthEdit, ListView1};
    // setTabOrder links two widgets at a time, so the chain is made pair by pair, starting from
    // the second entry. A control added to the list needs no other change here.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The window and the panel follow the inset group: with the group hidden
// they end just below "局部图", and the list follows the window's height.
// The extended options, when open, stand at the window's right, as high as
// the window and at least as high as they need, or as the screen has room
// for (they scroll then). A window at its designed size follows them; one
// the user made larger keeps its size.
void TForm1::fitToContents()
{
    // isVisibleTo asks whether the group would show once its panel does. isVisible would be false
    // for every child while the window itself is not shown yet, as in the constructor's call.
    QSize designed(ClientWidth, GroupBox1->isVisibleTo(Panel1) ? PanelHeightWithInset : PanelHeightWithoutInset);
    if (Options->isVisibleTo(this)) {
        // The frame's height less the inner height is what the title bar and borders add. With
        // 1040 pixels available and a frame adding 39, the panel may be 1001 high.
        if (const QScreen *place = screen())
            Options->setHeightLimit(place->availableGeometry().height() - (frameGeometry().height() - height()));
        // Asked after the limit is set, because the width depends on it: a panel kept lower than
        // its groups need is wider by the scroll bar.
        const QSize options = Options->sizeHint();
        const int optionsHeight = std::min(options.height(), Options->heightLimit());
        // With the inset hidden and options that need 250 by 600, the designed size is 372 + 250 =
        // 622 wide and max(344, 600) = 600 high.
        designed = QSize(designed.width() + options.width(), std::max(designed.height(), optionsHeight));
    }
    // Compared with the old designed size, so this must stand before the new one is stored. On the
    // first call there is none yet, and the window counts as being at its designed size.
    const bool atDesignedSize = !m_designedSize.isValid() || size() == m_designedSize;
    m_designedSize = designed;
    Panel1->resize(PanelWidth, designed.height());
    // The minimum goes first: when the options close, the old, larger minimum would keep the
    // window from shrinking to the new size.
    setMinimumSize(designed);
    // A window the user made 700 by 500 keeps its width and grows just where it must: with a
    // designed size of 622 by 600 it becomes 700 by 600.
    resize(atDesignedSize ? designed : size().expandedTo(designed));
    // Called directly as well, since a resize to the same size sends no resize event, and a hidden
    // window gets its event only when it is shown.
    placeListAndPanel();
}

void TForm1::placeListAndPanel()
{
    const int optionsWidth = Options->isVisibleTo(this) ? Options->sizeHint().width() : 0;
    // Lays out for at least the designed size, so a call made while the window is still smaller
    // does not squeeze the list.
    const int height = std::max(this->height(), m_designedSize.height());
    // The list takes the width that is left: 622 - 153 - 250 = 219 at the designed size, and 297
    // when the window is 700 wide.
    const int listWidth = std::max(width(), m_designedSize.width()) - PanelWidth - optionsWidth;
    Panel1->move(listWidth, 0);
    Options->setGeometry(listWidth + PanelWidth, 0, optionsWidth, height);
    ListView1->setGeometry(0, 0, listWidth, height);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeListAndPanel();
}

void TForm1::connectHandlers()
{
    ErrorReport::connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ErrorReport::connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    ErrorReport::connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ErrorReport::connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    ErrorReport::connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    ErrorReport::connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    ErrorReport::connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    ErrorReport::connect(SpeedButton8, &QToolButton::clicked, this, [this] { S(); });
    ErrorReport::connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    ErrorReport::connect(SpeedButton10, &QToolButton::clicked, this, [this] { SpeedButton10Click(); });
    ErrorReport::connect(ListView1, &FileListView::listDoubleClicked, this, [this] { ListView1DblClick(); });
    ErrorReport::connect(ListView1, &FileListView::deletePressed, this, [this] { SpeedButton4Click(); });
    ErrorReport::connect(ListView1, &FileListView::mouseMoved, this, [this] { ListView1MouseMove(); });

    // The inset's range fields share the handlers of the main range, so an edit in either raises
    // the same flags.
    ErrorReport::connect(XSLEdit, &QLineEdit::textChanged, this, [this] { XSLEditChange(); });
    ErrorReport::connect(LXSLEdit, &QLineEdit::textChanged, this, [this] { XSLEditChange(); });
    ErrorReport::connect(XELEdit, &QLineEdit::textChanged, this, [this] { XELEditChange(); });
    ErrorReport::connect(LXELEdit, &QLineEdit::textChanged, this, [this] { XELEditChange(); });
    ErrorReport::connect(YSLEdit, &QLineEdit::textChanged, this, [this] { YSLEditChange(); });
    ErrorReport::connect(LYSLEdit, &QLineEdit::textChanged, this, [this] { YSLEditChange(); });
    ErrorReport::connect(YELEdit, &QLineEdit::textChanged, this, [this] { YELEditChange(); });
    ErrorReport::connect(LYELEdit, &QLineEdit::textChanged, this, [this] { YELEditChange(); });
    ErrorReport::connect(SXEdit, &QLineEdit::textChanged, this, [this] { SXEditChange(); });
    ErrorReport::connect(SYEdit, &QLineEdit::textChanged, this, [this] { SYEditChange(); });
    ErrorReport::connect(SREdit, &QLineEdit::textChanged, this, [this] { SREditChange(); });
    ErrorReport::connect(LXEdit, &QLineEdit::textChanged, this, [this] { LXEditChange(); });
    ErrorReport::connect(LYEdit, &QLineEdit::textChanged, this, [this] { LYEditChange(); });
    ErrorReport::connect(SLEdit, &QLineEdit::textChanged, this, [this] { SLEditChange(); });
    ErrorReport::connect(SeEdit, &QLineEdit::textChanged, this, [this] { SeEditChange(); });
    ErrorReport::connect(LEdit, &QLineEdit::textChanged, this, [this] { LEditChange(); });

    // clicked is used and not toggled, so these handlers run for a user's click or a call of
    // click(), but not when code calls setChecked.
    ErrorReport::connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    ErrorReport::connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    ErrorReport::connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5Click(); });
    ErrorReport::connect(CheckBox6, &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    ErrorReport::connect(CheckBox7, &QCheckBox::clicked, this, [this] { CheckBox7Click(); });
    ErrorReport::connect(OptionsBox, &QCheckBox::clicked, this, [this] { OptionsBoxClick(); });
    // The options can grow while they are shown, so the window's designed size is worked out
    // again.
    ErrorReport::connect(Options, &OptionsPanel::neededSizeChanged, this, [this] { fitToContents(); });
    ErrorReport::connect(Selection, &SelectionGroup::selectionChanged, this, [this] { SelectionChange(); });
    ErrorReport::connect(Selection, &SelectionGroup::fitClicked, this, [this] { FitClick(); });
    // Raises the flag directly: a new trail or colour setting changes what is plotted, so the
    // picture has to start fresh.
    ErrorReport::connect(TrailColour, &TrailColourGroup::settingsChanged, this, [this] { ResetPending = 1; });
    ErrorReport::connect(FieldMarks, &FieldGroup::settingsChanged, this, [this] { ResetPending = 1; });
}

void TForm1::bindKeys()
{
    using namespace CommandKeys;
    bind(this, Open, SpeedButton1);
    bind(this, SavePicture, SpeedButton2);
    bind(this, Notes, SpeedButton5);
    bind(this, Quit, SpeedButton6);
}

// ---- Start-up and closing ----

void TForm1::FormCreate()
{
    StopFlag = 0;
    // The first drawing has no picture to go on from, so it starts with a reset.
    ResetPending = 1;
    // The panel's text fields refuse drops themselves, so files dropped over one of them are
    // offered to the widgets around it and can reach this window.
    setAcceptDrops(true);
}

void TForm1::FormCloseQuery()
{
    // The stop goes up before the picture window closes, so a drawing in progress is already told
    // to end.
    StopFlag = 1;
    if (Form2)
        Form2->close();
}

void TForm1::FormClose()
{
    StopFlag = 1;
    // Makes the stop final: from here on clearStopFlag leaves StopFlag at 1.
    m_closed = true;
    // The program ends with the main window, whatever else is shown.
    QCoreApplication::quit();
}

void TForm1::SpeedButton6Click()
{
    StopFlag = 1;
    close();
}

// Neither step returns a verdict, so the close is not refused here. The picture window goes first,
// then m_closed is set and the program told to quit.
void TForm1::closeEvent(QCloseEvent *event)
{
    ErrorReport::guard([this] { FormCloseQuery(); });
    ErrorReport::guard([this] { FormClose(); });
    if (AboutBox)
        AboutBox->hide();
    event->accept();
}

// ---- Drops from the desktop ----

void TForm1::dragEnterEvent(QDragEnterEvent *event) { FileDrop::acceptFiles(event); }

void TForm1::dragMoveEvent(QDragMoveEvent *event) { FileDrop::acceptFiles(event); }

void TForm1::dropEvent(QDropEvent *event)
{
    FileDrop::deliver(event, this, [this](const QStringList &names) { WMDropFiles(names); });
}

// Makes a new intake for each request. It uses the picture window's tool bar, so it throws while
// there is no such window; callers get that error before they change the list. Without an asker
// this window stands in for it.
EntryIntake TForm1::intake(QWidget *asker)
{
    if (!m_pictureWindow)
        throw VelliskError(QStringLiteral("The picture window is not there"));
    return EntryIntake(asker ? asker : this, m_wait, *m_pictureWindow->ToolBar, StopFlag);
}

void TForm1::takeCommandLineFiles(const QStringList &arguments)
{
    FileListModel::Batch entries = intake().commandLineEntries(arguments);
    // Asked before the batch is moved into the list, since its content cannot be relied on
    // afterwards.
    const bool added = !entries.isEmpty();
    ListView1->addEntries(std::move(entries));
    if (added)
        ReloadPending = 1;
}

// Unlike the command line's files, dropped names are listed with the panel's present point
// selection. The list is reloaded only if the drop really gave entries.
void TForm1::WMDropFiles(const QStringList &names)
{
    FileListModel::Batch entries = intake().listEntriesOf(names, panelSelection());
    const bool added = !entries.isEmpty();
    ListView1->addEntries(std::move(entries));
    if (added)
        ReloadPending = 1;
}

// ---- The file list ----

void TForm1::SpeedButton1Click()
{
    QuietFileDialog *dialog = OpenDialog1();
    if (dialog->run() == QDialog::Accepted) {
        QStringList names = dialog->selectedFiles();
        // Filtered before both uses below, so a refused name neither enters the list nor decides
        // the current folder.
        names.removeIf([](const QString &name) { return !FilePaths::isFaithfulName(name); });
        ListView1->addEntries(intake().listEntriesOf(names, panelSelection()));
        // The folder chosen becomes the current one, as the desktop's own
        // open dialog makes it: a beam's snapshots without a folder in their
        // names then go beside the files opened, run after run, not to
        // wherever the program was started.
        if (!names.isEmpty())
            QDir::setCurrent(QFileInfo(names.first()).absolutePath());
    }
    ReloadPending = 1;
}

void TForm1::SpeedButton4Click()
{
    // With nothing selected it returns early, so pressing the delete key on the list does not
    // cause a reload.
    const QList<int> selected = ListView1->selectedEntries();
    if (selected.isEmpty())
        return;
    ListView1->removeEntries(selected);
    ReloadPending = 1;
}

void TForm1::S()
{
    ListView1->clear();
    ReloadPending = 1;
}

void TForm1::ListView1MouseMove()
{
    // The tooltip shows the first selected entry, not the one under the mouse. With nothing
    // selected it stays as it was.
    if (const int first = ListView1->firstSelectedFrom(0); first >= 0)
        ListView1->setToolTip(ListView1->captionAt(first));
}

// ---- Parameter fields ----

void TForm1::XSLEditChange()
{
    // The X start is the one range field whose edit raises both flags; the other range ends ask
    // for a reset alone.
    ReloadPending = 1;
    ResetPending = 1;
}
void TForm1::XELEditChange() { ResetPending = 1; }
void TForm1::YSLEditChange() { ResetPending = 1; }
void TForm1::YELEditChange() { ResetPending = 1; }
void TForm1::SXEditChange() { ResetPending = 1; }
void TForm1::SYEditChange() { ResetPending = 1; }
void TForm1::SREditChange() { ResetPending = 1; }
// The inset's corner and side ask for a reload and not a reset, unlike the inset's range fields,
// which share the main range's handlers.
void TForm1::LXEditChange() { ReloadPending = 1; }
void TForm1::LYEditChange() { ReloadPending = 1; }
void TForm1::SLEditChange() { ReloadPending = 1; }
// Converted into Run at every edit, where most other fields just raise a flag. textChanged also
// fires for texts set by code, so a preset that changes this field updates Run as well.
void TForm1::SeEditChange() { Run.SnapshotInterval = FieldConversion::toInteger(SeEdit->text()); }
void TForm1::LEditChange() { Run.FileStride = FieldConversion::toInteger(LEdit->text()); }

// Goes through both sets of bindings, because a preset's options may be shown on the panel or
// among the extended options. Checking restores the defaults and then locks the fields; unchecking
// unlocks them and leaves the values as they are.
void TForm1::applyPresets(OptionRow::Preset preset, bool checked)
{
    for (FieldBindings *b : {m_panelBindings.get(), m_optionBindings.get()}) {
        if (checked)
            b->restoreDefaults(preset);
        b->lock(preset, checked);
    }
}

void TForm1::CheckBox1Click()
{
    // One box covers two presets, the panel's and the option groups'. The values are restored
    // first; the groups then lock their own controls. The inset's preset has its own box,
    // CheckBox6.
    const bool checked = CheckBox1->isChecked();
    applyPresets(OptionRow::Preset::Panel, checked);
    applyPresets(OptionRow::Preset::Groups, checked);
    Selection->applyPresets(checked);
    TrailColour->applyPresets(checked);
    Overlays->applyPresets(checked);
    FieldMarks->applyPresets(checked);
}

void TForm1::CheckBox6Click() { applyPresets(OptionRow::Preset::Inset, CheckBox6->isChecked()); }

void TForm1::CheckBox2Click()
{
    // Changing the flag re-creates the native window; show it again in place.
    const QPoint at = pos();
    // Read before the flag changes, because setWindowFlag hides a visible window and the answer
    // would then be false.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox2->isChecked());
    move(at);
    if (visible)
        show();
}

void TForm1::CheckBox5Click()
{
    // Switched off, the stride is 1 whatever LEdit says; the field keeps its text.
    if (!CheckBox5->isChecked())
        Run.FileStride = 1;
}

void TForm1::CheckBox7Click()
{
    // The visibility must change before fitToContents, which chooses between the heights 478 and
    // 344 by it.
    GroupBox1->setVisible(CheckBox7->isChecked());
    fitToContents();
    ResetPending = 1;
}

// The selection, the trails and colours change what a drawing plots, so the
// next one starts fresh.
void TForm1::OptionsBoxClick()
{
    // Shown or hidden first, since fitToContents adds the options' width only while they are
    // visible. A reset is due too: takenSettings drops the options' values when the box is off, so
    // the same fields give a different drawing.
    Options->setVisible(OptionsBox->isChecked());
    AppSettings::setOptionsShown(OptionsBox->isChecked());
    fitToContents();
    ResetPending = 1;
}

void TForm1::SelectionChange() { ResetPending = 1; }

void TForm1::FitClick()
{
    // As "加绘": a stop left from an earlier drawing does not end the read.
    clearStopFlag();
    // The fields are left alone until all four ends are known, so a stopped read cannot leave half
    // a range behind. Each change then raises its flags through the handlers, which makes the next
    // drawing use the new range.
    const std::optional<RangeFit::Ranges> ranges = FitToData::fit(host(), CheckBox3->isChecked());
    if (!ranges)
        return; // stopped while the files were read
    // Through the fields' own change handlers, as typing them would.
    PanelWidgets::setText(XSLEdit, ranges->x.startText);
    PanelWidgets::setText(XELEdit, ranges->x.endText);
    PanelWidgets::setText(YSLEdit, ranges->y.startText);
    PanelWidgets::setText(YELEdit, ranges->y.endText);
}

// ---- Draw commands ----

void TForm1::SpeedButton3Click()
{
    // An empty list opens the file dialog first. If it is still empty afterwards, for instance
    // because the dialog was cancelled, the picture is left untouched.
    if (ListView1->entryCount() == 0) {
        SpeedButton1Click();
        if (ListView1->entryCount() == 0)
            return;
    }
    Form2->ResetPicture();
    // Works out Run.DelayMs from the speed text before the drawing starts; a true result also
    // clears the stored speed.
    if (DrawCommands::setDelayFromSpeed(m_settings->settings().text(QStringLiteral("speed")), Run.DelayMs))
        m_settings->clear(QStringLiteral("speed"));
    DrawCommands::DrawAll(host(), CheckBox3->isChecked());
}

// Puts a view into the fields and draws all again. The options are opened with click() and not
// setChecked, because OptionsBoxClick answers clicks alone. They must be open for more than show:
// while the box is off, takenSettings drops the view and the drawing would ignore it.
void TForm1::settleView(const std::optional<ViewProjection> &view)
{
    // The view is one of the extended options: they open to show it.
    if (!OptionsBox->isChecked())
        OptionsBox->click();
    // Without a view, row 0 of ViewBox stands for the plane, and its handler empties the angles
    // after keeping them for later.
    if (view)
        Selection->showView(*view);
    else
        Selection->ViewBox->setCurrentIndex(0);
    ResetPending = 1;
    SpeedButton3Click();
}

void TForm1::SpeedButton7Click()
{
    // Cleared once before the walk and not for each entry, so a stop pressed during one drawing
    // still stands when the next entry comes.
    clearStopFlag();
    // Only the entry's id is kept across a drawing: the entry itself may be
    // deleted meanwhile. Then the walk goes on from the position it had.
    int position = ListView1->firstSelectedFrom(0);
    while (position >= 0) {
        // Id and caption are taken before drawing, since the position may belong to another entry
        // afterwards.
        const std::uint64_t id = ListView1->idAt(position);
        const QString caption = ListView1->captionAt(position);
        if (ParticleEntry::isDrawable(caption)) {
            // Counts drawable entries only; an entry that cannot be drawn is reported with its
            // reason and leaves the number alone.
            ++Run.FileNumber;
            DrawFile(caption, id);
        } else {
            host().drawingOutcome({{id, caption, NothingDrawnReason::notDrawable(caption)}});
        }
        // Most often the entry is where it was: a walk through thousands of
        // selected entries does not search the list for each.
        const int now = ListView1->positionOf(id, position);
        // Say entries 2 and 5 are selected. After drawing 2 the search goes on from 3 and finds 5.
        // If entry 2 was deleted meanwhile, the later one has moved to 4; the search then starts
        // at 2, so it is not skipped.
        position = ListView1->firstSelectedFrom(now >= 0 ? now + 1 : position);
    }
}

void TForm1::ListView1DblClick()
{
    clearStopFlag();
    // Draws the first selected entry and goes no further, even when several are selected; a double
    // click on an empty selection does nothing.
    const int position = ListView1->firstSelectedFrom(0);
    if (position < 0)
        return;
    const QString caption = ListView1->captionAt(position);
    const std::uint64_t id = ListView1->idAt(position);
    if (ParticleEntry::isDrawable(caption)) {
        ++Run.FileNumber;
        DrawFile(caption, id);
    } else {
        host().drawingOutcome({{id, caption, NothingDrawnReason::notDrawable(caption)}});
    }
}

void TForm1::SpeedButton10Click() { StopFlag = 1; }

// Just asks for a reset; the picture itself is not touched here.
void TForm1::SpeedButton9Click() { ResetPending = 1; }

void TForm1::DrawFile(const QString &fileName, std::uint64_t entryId)
{
    Animations::DrawFile(host(), fileName, entryId);
}

void TForm1::DrawBeam() { Animations::DrawBeam(host()); }

// ---- Picture saving and notes ----

QuietFileDialog *TForm1::OpenDialog1()
{
    // Made at the first use and kept, so later runs get the same dialog and not a new one.
    if (!m_openDialog) {
        m_openDialog = new QuietFileDialog(this, tr("选择正确的数据文件，否则也许要完完的！一切后果概不负责！"));
        m_openDialog->setFileMode(QFileDialog::ExistingFiles);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setSizeGripEnabled(true);
    }
    return m_openDialog;
}

PictureSaveDialog *TForm1::SavePictureDialog1()
{
    if (!m_saveDialog)
        m_saveDialog = new PictureSaveDialog(this);
    return m_saveDialog;
}

bool TForm1::askToCreate(const QString &fileName)
{
    // The dialog has closed by now: the box stands on the window it served.
    QMessageBox box(QMessageBox::Question, AppInfo::Title, tr("%1\n此文件不存在。\n要创建它吗？").arg(fileName),
                    QMessageBox::Yes | QMessageBox::No, BoxOwner::visibleOwner(SavePictureDialog1()));
    BoxOwner::keepAbove(box);
    // Whatever closes the box other than Yes counts as a no, and SpeedButton2Click then shows the
    // save dialog again.
    return box.exec() == QMessageBox::Yes;
}

void TForm1::SpeedButton2Click()
{
    if (!Form2->isVisible())
        return;
    PictureSaveDialog *dialog = SavePictureDialog1();
    QString fileName;
    // Refusing to create the file brings the dialog back for another name; cancelling the dialog
    // leaves the loop and saves nothing.
    for (;;) {
        if (dialog->run() != QDialog::Accepted)
            return;
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty())
            return;
        fileName = chosen.first();
        // An existing file needs no creating, so the question is put for new names only.
        if (QFileInfo::exists(fileName) || askToCreate(fileName))
            break;
    }
    // The dialog keeps the name for its next run.
    dialog->selectFile(fileName);
    // Asked a second time because events were handled while the dialogs were open, and the picture
    // window may have been closed since the check at the top.
    if (!Form2->isVisible())
        return;
    const PictureSaveDialog::Format format = dialog->formatFor(fileName);
    if (const auto *vector = std::get_if<VectorFigure::Format>(&format)) {
        // A vector file is not made from the pixels shown: the figure is built from the drawing's
        // data and then given the overlays and the step of the picture on screen. The other
        // formats write the shown picture as it is.
        VectorFigure figure = FigureOfDrawing::figure(host(), CheckBox3->isChecked());
        figure.setOverlays(Form2->Image1->overlays(), Form2->Image1->shownStep());
        figure.write(fileName, *vector);
    } else {
        PictureWriter::write(Form2->Image1->shownPicture(), fileName, std::get<PictureWriter::Format>(format));
    }
}

void TForm1::SpeedButton5Click()
{
    // The same button closes the notes when they are shown. Otherwise they are raised and
    // activated too, so they do not open behind another window.
    if (AboutBox->isVisible()) {
        AboutBox->close();
    } else {
        AboutBox->show();
        AboutBox->raise();
        AboutBox->activateWindow();
    }
}

// ---- What the animations use ----

void TForm1::pictureWindowMade(TForm2 &window)
{
    // Completes the connection between the two windows. The order matters: the host takes the
    // picture window's parts, the film export takes the host, and the film's key needs the
    // export's action.
    m_pictureWindow = &window;
    // The lambdas hold the picture window by reference, so the host must not be used once that
    // window has gone; pictureWindowGone drops it.
    m_host = std::make_unique<WindowsHost>(WindowsHost::Parts{
        Run, StopFlag, ResetPending, ReloadPending, m_closed, *this, *ListView1, *window.Image1, *window.player(),
        *window.nothingDrawn(), *window.ToolBar, *m_snapshotWriter, m_wait, [&window] { window.showForDrawing(); },
        [&window] { window.ResetPicture(); }, [this](bool enabled) { setDrawCommandsEnabled(enabled); }});
    window.Export = new FilmExport(window.ToolBar, &window, *m_host, this);
    ErrorReport::connect(window.player(), &Player::changed, this, [this] { followHeldStep(); });
    // An entry whose point is picked on the picture is selected in the list,
    // unless it has been removed since it was drawn.
    ErrorReport::connect(&window, &TForm2::entryPicked, this, [this](std::uint64_t id) {
        // Searched by id, as positions shift when entries are removed; a removed entry gives a
        // negative position and the click on the picture selects nothing.
        if (const int position = ListView1->positionOf(id); position >= 0)
            ListView1->pickEntry(position);
    });
    // This window's commands answer their keys in the picture window as
    // well; the film's key works in both windows.
    using namespace CommandKeys;
    bind(&window, Open, SpeedButton1);
    bind(&window, SavePicture, SpeedButton2);
    bind(&window, Notes, SpeedButton5);
    bind(&window, Quit, SpeedButton6);
    bind(&window, ExportFilm, window.Export->ExportAction);
    bind(this, ExportFilm, window.Export->ExportAction);
}

void TForm1::pictureWindowGone()
{
    // The host goes before the pointer is cleared, so there is no moment with a host but no
    // picture window. Later calls of host() and intake() throw.
    m_host.reset();
    m_pictureWindow = nullptr;
}

WindowsHost &TForm1::host() const
{
    if (!m_host)
        throw VelliskError(QStringLiteral("The picture window is not there"));
    return *m_host;
}

// After closing, the flag stays at 1, so a command still waiting to run cannot lift the stop and
// carry on with a drawing.
void TForm1::clearStopFlag() { StopFlag = m_closed ? 1 : 0; }

void TForm1::bindFields()
{
    // In the order the 默认 boxes write them back.
    const std::pair<const char *, QWidget *> shown[] = {
        {"x-start", XSLEdit},        {"x-end", XELEdit},          {"y-start", YSLEdit},
        {"y-end", YELEdit},          {"sphere-x", SXEdit},        {"sphere-y", SYEdit},
        {"sphere-radius", SREdit},   {"snapshots", SeEdit},       {"speed", LabeledEdit4},
        {"inset-left", LXEdit},      {"inset-top", LYEdit},       {"inset-side", SLEdit},
        {"inset-x-start", LXSLEdit}, {"inset-y-start", LYSLEdit}, {"inset-x-end", LXELEdit},
        {"inset-y-end", LYELEdit},   {"inset", CheckBox7},        {"stride", LEdit},
        {"extra-name", SaveEdit},
    };
    // Each field is given its option's name before the bindings are made, because a FieldBindings
    // is handed a panel and not a list of its fields.
    for (const auto &[name, field] : shown)
        FieldBindings::mark(field, name);
    m_settings = new DrawingSettingsModel(this);
    m_panelBindings = std::make_unique<FieldBindings>(Panel1, *m_settings, FieldBindings::Cursor::AtStart);
    m_optionBindings = std::make_unique<FieldBindings>(Options, *m_settings, FieldBindings::Cursor::AtEnd);
    // What a 默认 box restores is the table's to say, and a field shows each.
    for (const OptionRow::Preset preset : {OptionRow::Preset::Panel, OptionRow::Preset::Inset, OptionRow::Preset::Groups}) {
        // Checks the table against the fields while the window is built. A preset option that no
        // field shows throws here, at start-up, and not when someone first ticks a 默认 box and a
        // value changes unseen.
        for (const OptionRow *row : OptionTable::presetRows(preset)) {
            if (!m_panelBindings->binds(row->optionName()) && !m_optionBindings->binds(row->optionName()))
                throw VelliskError(QStringLiteral("--%1 is restored by a preset but shown by no field").arg(row->optionName()));
        }
    }
}

// Works on a copy. With the options closed their values are cleared in the copy alone, so a
// drawing takes the defaults while the fields keep their texts for when the options open again.
DrawingSettings TForm1::takenSettings() const
{
    DrawingSettings s = m_settings->settings();
    if (!OptionsBox->isChecked()) {
        for (const QString &name : m_optionBindings->names())
            s.clear(name);
    }
    return s;
}

PanelTexts TForm1::panelTexts() const { return takenSettings().panelTexts(); }

TrailColourSettings TForm1::trailColour() const
{
    // Taken once for all three groups, so trails, overlays and marks come from the same state of
    // the fields. A text that one of the readers refuses throws, and no settings are returned at
    // all.
    const DrawingSettings fields = takenSettings();
    TrailColourSettings s = TrailColourGroup::fromFields(fields);
    s.overlays = OverlayGroup::fromFields(fields);
    s.marks = FieldGroup::marksFromFields(fields);
    return s;
}

// The beam and the snapshot boxes are not among the fields that bindFields names, so they are read
// from the controls; the inset and the extra name come from the settings model.
bool TForm1::beamOn() const { return CheckBox3->isChecked(); }
bool TForm1::insetShown() const { return m_settings->settings().isOn(QStringLiteral("inset")); }
bool TForm1::snapshotsOn() const { return CheckBox4->isChecked(); }
QString TForm1::extraName() const { return m_settings->settings().text(QStringLiteral("extra-name")); }

void TForm1::setDrawCommandsEnabled(bool enabled)
{
    // Remembered for followHeldStep, which may change the save button only while the commands are
    // off. "加绘" and "停止" are not switched here and stay usable during a drawing.
    m_drawCommandsOn = enabled;
    SpeedButton1->setEnabled(enabled);
    // A drawing starts playing; the player enables "存图" again once it holds a step.
    SpeedButton2->setEnabled(enabled);
    SpeedButton3->setEnabled(enabled);
}

// Runs at each change of the player. During a drawing, saving is possible once a step is held and
// the picture window is visible. The window's pointer is tested first, because host() would throw
// without one.
void TForm1::followHeldStep()
{
    // With the commands on, the save button is already enabled and a change of the player must not
    // switch it off.
    if (!m_drawCommandsOn)
        SpeedButton2->setEnabled(m_pictureWindow && m_pictureWindow->isVisible() && host().player().holdsStep());
}
