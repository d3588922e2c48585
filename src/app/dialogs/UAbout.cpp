/*
 * Builds a fixed-size notes window with two link labels and turns left-button releases into its
 * actions. Releases on the notes and labels pass through eventFilter(), those on the free area
 * reach mouseReleaseEvent(); the first and last close the window, the labels hand a link to the
 * desktop. event() handles placing and keyboard focus, and the destructor keeps the global pointer
 * from dangling.
 */
#include "UAbout.h"

#include "AppInfo.h"
#include "CommandKeys.h"
#include "ErrorReport.h"
#include "UiFonts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include <algorithm>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setWindowTitle(tr("说明"));
    // This replaces the whole set of flags, so Qt::Dialog is named again: without a window type, a
    // box with a parent would be embedded in it as a child widget.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(401, 302);
    setFont(UiFonts::window());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(0, 0, 401, 281);
    Memo1->setFont(UiFonts::window(13));
    Memo1->setPlainText(notes().join(QLatin1Char('\n')));
    // A scroll area's mouse events are delivered to its viewport first, so the filter sits there
    // and not on Memo1.
    Memo1->viewport()->installEventFilter(this);

    Label1 = new QLabel(AppInfo::EmailAddress, this);
    // Like an auto-sized label, it is as wide as its address.
    Label1->setGeometry(258, 286, std::max(106, Label1->sizeHint().width()), 13);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setStyleSheet(QStringLiteral("color: #008080;"));
    Label1->installEventFilter(this);

    Label2 = new QLabel(AppInfo::HomePage, this);
    // 143 is a floor: a hint of 120 still gives 143, one of 170 gives 170, so the whole text can
    // be clicked.
    Label2->setGeometry(32, 288, std::max(143, Label2->sizeHint().width()), 13);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setStyleSheet(QStringLiteral("color: #0066cc;"));
    Label2->installEventFilter(this);

    // Esc closes the box, as it closes a dialog; F1, which opened it, too.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), CommandKeys::Notes})
        ErrorReport::connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { close(); });

    // The notes are the only thing that takes the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    Label1->setFocusPolicy(Qt::NoFocus);
    Label2->setFocusPolicy(Qt::NoFocus);
}

TAboutBox::~TAboutBox()
{
    // Deleting some other instance leaves the pointer to the current box alone.
    if (AboutBox == this)
        AboutBox = nullptr;
}

// One element is one line of the box; the null strings become blank lines when the constructor
// joins them.
QStringList TAboutBox::notes()
{
    return {
        tr("此程序为Vellisk说明："),
        QString(),
        tr("1、用于对严格按照下列格式的文件做图，也就是xyz排为三列的"),
        QStringLiteral("x1   y1    Z1"),
        QStringLiteral("x2   y2    Z2"),
        QStringLiteral("………"),
        QString(),
        tr("注意:"),
        tr("临时只处理前801行，只能同时处理300个文件"),
        QString(),
        tr("2、程序还存在缺陷，一切后果，盖不负责。"),
        QString(),
        tr("Vellisk 开发组"),
        QStringLiteral("2026.12.17"),
    };
}

void TAboutBox::Memo1Click() { close(); }
void TAboutBox::FormClick() { close(); }

void TAboutBox::Label1Click()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + AppInfo::EmailAddress));
}

void TAboutBox::Label2Click() { QDesktopServices::openUrl(QUrl(AppInfo::HomePage)); }

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A click ends inside the control it started on.
        const auto *release = static_cast<QMouseEvent *>(event);
        // The position is in the watched control's own coordinates. The control pressed keeps the
        // mouse until the release, so dragging from the notes to x = 500 ends outside the rect and
        // does nothing.
        const bool inside = static_cast<QWidget *>(watched)->rect().contains(release->position().toPoint());
        if (watched == Memo1->viewport()) {
            if (inside)
                ErrorReport::guard([this] { Memo1Click(); });
        } else if (watched == Label1 || watched == Label2) {
            if (inside && watched == Label1)
                ErrorReport::guard([this] { Label1Click(); });
            else if (inside)
                ErrorReport::guard([this] { Label2Click(); });
            // A label ignores the release, which would reach the window as a
            // click on its free area and close the box.
            return true;
        }
    }
    // The notes' release comes here too, even after a click, so that the editor still receives it
    // and can finish its own mouse handling.
    return QWidget::eventFilter(watched, event);
}

void TAboutBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ErrorReport::guard([this] { FormClick(); });
}

bool TAboutBox::event(QEvent *event)
{
    // Only the first show places the box; shown again, it stays where the user moved it. For an
    // available area of 1920 x 1040 at the origin the centres are (959, 519) and (200, 150), so it
    // moves to (759, 369).
    if (event->type() == QEvent::Show && !m_placed && screen()) {
        m_placed = true;
        move(screen()->availableGeometry().center() - rect().center());
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        Memo1->setFocus(Qt::ActiveWindowFocusReason);
    return handled;
}
