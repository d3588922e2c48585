/*
 * Lets the user set frame rate, frame interval, sizes and orbit of a film, and shows the resulting
 * number of frames and seconds as the fields change. The constructor fills the fields from the
 * stored settings; setDrawings(), prepareFor() and setOrbitOffered() then fit them to the drawing
 * and the film's format. Changes of rate, interval or orbit all end in showLength(), which reads
 * the fields through the same accessors a caller uses. remember() writes the fields back, the
 * enlargement only once prepareFor() has recognised a format.
 */
#include "FilmExportDialog.h"

#include "AppSettings.h"
#include "ErrorReport.h"
#include "PointLimit.h"
#include "FilmFormat.h"
#include "FilmRecorder.h"
#include "OrbitFilm.h"
#include "OptionTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace {

// A whole-number option's range, from the one table of options, as the
// command line takes it.
void wholeRangeOf(QSpinBox *box, const char *option)
{
    const OptionRow &row = OptionTable::row(QString::fromLatin1(option));
    box->setRange(int(row.least), int(row.most));
}

int wholeDefaultOf(const char *option) { return OptionTable::row(QString::fromLatin1(option)).defaultValue().toInt(); }

// Each format keeps an enlargement of its own. Gif leaves the switch for the final return, so that
// every path returns a key.
QString scaleKey(const FilmFormat &format)
{
    switch (format.kind()) {
    case FilmFormat::Kind::Mp4:
        return QStringLiteral("FilmExport/scaleMp4");
    case FilmFormat::Kind::WebM:
        return QStringLiteral("FilmExport/scaleWebM");
    case FilmFormat::Kind::Gif:
        break;
    }
    return QStringLiteral("FilmExport/scaleGif");
}

} // namespace

FilmExportDialog::FilmExportDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("导出视频"));
    FpsBox = new QSpinBox(this);
    FpsBox->setObjectName(QStringLiteral("FpsBox"));
    wholeRangeOf(FpsBox, "fps");
    FpsBox->setSuffix(tr(" 帧/秒"));
    EveryBox = new QSpinBox(this);
    EveryBox->setObjectName(QStringLiteral("EveryBox"));
    wholeRangeOf(EveryBox, "every");
    EveryBox->setPrefix(tr("每 "));
    EveryBox->setSuffix(tr(" 步一帧"));
    ScaleBox = new QSpinBox(this);
    ScaleBox->setObjectName(QStringLiteral("ScaleBox"));
    wholeRangeOf(ScaleBox, "scale");
    ScaleBox->setSuffix(QStringLiteral(" ×"));
    SizeBox = new QComboBox(this);
    SizeBox->setObjectName(QStringLiteral("SizeBox"));
    // The invalid QSize() marks the entry that sets no size: frameSize() and pictureSize() hand it
    // on, and callers test isValid().
    SizeBox->addItem(tr("图的大小 × 放大"), QSize());
    PictureSizeBox = new QComboBox(this);
    PictureSizeBox->setObjectName(QStringLiteral("PictureSizeBox"));
    PictureSizeBox->addItem(tr("设计的 810 × 683"), QSize());
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)}) {
        const QString text = QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
        SizeBox->addItem(text, size);
        PictureSizeBox->addItem(text, size);
    }
    // A screen size sets the enlargement itself: the largest whole one that
    // fits; a picture drawn at a film's size is the film's size.
    const auto enable = [this] {
        SizeBox->setEnabled(!pictureSize().isValid());
        ScaleBox->setEnabled(!pictureSize().isValid() && !frameSize().isValid());
    };
    // Connected before the stored sizes are restored below, so restoring one also greys out the
    // fields it overrules. Where entry 0 stays current no signal comes, and none is needed, as
    // both boxes start enabled.
    ErrorReport::connect(SizeBox, &QComboBox::currentIndexChanged, this, enable);
    ErrorReport::connect(PictureSizeBox, &QComboBox::currentIndexChanged, this, enable);
    OrbitBox = new QSpinBox(this);
    OrbitBox->setObjectName(QStringLiteral("OrbitBox"));
    // Zero is the least value, so the special text appears in place of "0 degrees". The box stays
    // disabled until setOrbitOffered() allows an orbit.
    OrbitBox->setRange(0, 3600);
    OrbitBox->setSuffix(tr(" 度"));
    OrbitBox->setSpecialValueText(tr("不转"));
    OrbitBox->setEnabled(false);
    OrbitGrowingBox = new QCheckBox(tr("随步"), this);
    OrbitGrowingBox->setObjectName(QStringLiteral("OrbitGrowingBox"));
    OrbitGrowingBox->setEnabled(false);
    StepsLabel = new QLabel(this);
    StepsLabel->setObjectName(QStringLiteral("StepsLabel"));
    LengthLabel = new QLabel(this);
    LengthLabel->setObjectName(QStringLiteral("LengthLabel"));
    ErrorReport::connect(FpsBox, &QSpinBox::valueChanged, this, [this] { showLength(); });
    ErrorReport::connect(EveryBox, &QSpinBox::valueChanged, this, [this] { showLength(); });
    ErrorReport::connect(OrbitBox, &QSpinBox::valueChanged, this, [this] { showOrbit(); });
    ErrorReport::connect(OrbitGrowingBox, &QCheckBox::toggled, this, [this] { showOrbit(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tab runs through the fields as it did before the picture size came,
    // then reaches it after Cancel.
    QWidget::setTabOrder(buttons->button(QDialogButtonBox::Cancel), PictureSizeBox);
    auto *form = new QFormLayout(this);
    form->addRow(tr("帧率"), FpsBox);
    form->addRow(tr("帧间隔"), EveryBox);
    form->addRow(tr("画幅"), PictureSizeBox);
    form->addRow(tr("放大"), ScaleBox);
    form->addRow(tr("大小"), SizeBox);
    auto *orbitRow = new QHBoxLayout;
    orbitRow->addWidget(OrbitBox, 1);
    orbitRow->addWidget(OrbitGrowingBox);
    form->addRow(tr("转动"), orbitRow);
    form->addRow(tr("步"), StepsLabel);
    form->addRow(tr("长度"), LengthLabel);
    form->addRow(buttons);

    const QSettings stored = settings();
    // The spin boxes clamp what they are given, so a stored number outside the option's range ends
    // at the nearer limit.
    FpsBox->setValue(stored.value(QStringLiteral("FilmExport/fps"), wholeDefaultOf("fps")).toInt());
    EveryBox->setValue(stored.value(QStringLiteral("FilmExport/every"), wholeDefaultOf("every")).toInt());
    // findData() gives -1 for a stored size that is not in the list; the next line turns that into
    // entry 0.
    const int sizeIndex = SizeBox->findData(stored.value(QStringLiteral("FilmExport/size"), QSize()).toSize());
    SizeBox->setCurrentIndex(std::max(sizeIndex, 0));
    const int pictureIndex =
        PictureSizeBox->findData(stored.value(QStringLiteral("FilmExport/pictureSize"), QSize()).toSize());
    PictureSizeBox->setCurrentIndex(std::max(pictureIndex, 0));
    // Stands in until the caller passes the real drawings, so that both labels have text from the
    // start.
    setDrawings({PointsPerTrajectory}, -1);
}

// Takes the number of points of each drawing and the last step to film, where a negative lastStep
// means the whole drawing. Steps count from 0, so a longest drawing of 5000 points reads as steps
// 0 to 4999. An empty list counts as one point. The members are set first because lowering the
// maximum can change EveryBox, whose signal runs showLength() at once.
void FilmExportDialog::setDrawings(const std::vector<int> &drawings, int lastStep)
{
    m_drawings = drawings;
    m_lastStep = lastStep;
    const int longest = drawings.empty() ? 1 : *std::max_element(drawings.begin(), drawings.end());
    // A longer drawing than the usual takes a frame interval up to one step
    // fewer than it, as --every does for that many steps.
    EveryBox->setMaximum(std::max(int(OptionTable::row(QStringLiteral("every")).most),
                                  OptionTable::everyMost(QString::number(longest))));
    StepsLabel->setText(lastStep < 0 ? tr("第 0 – %1 步，整个绘图").arg(longest - 1)
                                     : tr("第 0 – %1 步，到所显示的一步").arg(lastStep));
    showLength();
}

void FilmExportDialog::showLength()
{
    FilmSettings film;
    film.fps = fps();
    film.every = every();
    // An orbit that does not grow with the steps has a length set by its angle alone; the
    // drawings, the last step and the interval count only in the other case.
    const std::int64_t frames = orbit() != 0 && !orbitGrowing() ? OrbitFilm::framesOf(orbit())
                                                                 : FilmRecorder::framesOfFilm(m_drawings, m_lastStep, film);
    // Divided as double to keep the fraction: 75 frames at 30 a second show 2.5 seconds, not 2.
    LengthLabel->setText(tr("%1 帧，%2 秒").arg(frames).arg(double(frames) / film.fps, 0, 'f', 1));
}

// Fits the rate and the enlargement to the format the file name stands for; a name with no known
// format leaves every field as it was.
void FilmExportDialog::prepareFor(const QString &fileName)
{
    const std::optional<FilmFormat> format = FilmFormat::fromFileName(fileName);
    if (!format)
        return;
    // Read before the maximum changes, since a lower maximum cuts the box's value. Taking the
    // stored rate also undoes an earlier cut: with 60 stored, a format allowing 50 shows 50, and
    // one allowing 60 opened next shows 60 again if nothing was remembered in between.
    const int fps = settings().value(QStringLiteral("FilmExport/fps"), FpsBox->value()).toInt();
    FpsBox->setMaximum(format->maxFps());
    FpsBox->setValue(fps);
    // Kept for remember(), so that the enlargement is stored under the format it was chosen for.
    m_scaleKey = scaleKey(*format);
    ScaleBox->setValue(settings().value(m_scaleKey, format->defaultScale()).toInt());
}

void FilmExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog shows the focus where it was left: after a Cancel that is the
    // Cancel button, and Enter would cancel the next export unseen.
    FpsBox->setFocus(Qt::OtherFocusReason);
    // With the number selected, typing replaces it.
    FpsBox->selectAll();
}

// The orbit is not stored, so a new dialog begins without one.
void FilmExportDialog::remember() const
{
    QSettings stored = settings();
    stored.setValue(QStringLiteral("FilmExport/fps"), fps());
    stored.setValue(QStringLiteral("FilmExport/every"), every());
    if (!m_scaleKey.isEmpty())
        stored.setValue(m_scaleKey, scale());
    // Taken from the box and not from frameSize(), which is invalid while a picture size is chosen
    // and would wipe out the remembered film size.
    stored.setValue(QStringLiteral("FilmExport/size"), SizeBox->currentData().toSize());
    stored.setValue(QStringLiteral("FilmExport/pictureSize"), pictureSize());
}

QSettings FilmExportDialog::settings() { return AppSettings::stored(); }

int FilmExportDialog::fps() const { return FpsBox->value(); }
int FilmExportDialog::every() const { return EveryBox->value(); }
// A disabled box counts as no orbit but keeps its number, which applies again once an orbit is
// offered.
int FilmExportDialog::orbit() const { return OrbitBox->isEnabled() ? OrbitBox->value() : 0; }

bool FilmExportDialog::orbitGrowing() const { return OrbitGrowingBox->isEnabled() && OrbitGrowingBox->isChecked(); }

// Enabling a box emits no valueChanged, so the dependent fields and the length are brought up to
// date by hand.
void FilmExportDialog::setOrbitOffered(bool offered, bool beam)
{
    OrbitBox->setEnabled(offered);
    m_beam = beam;
    showOrbit();
}

void FilmExportDialog::showOrbit()
{
    // This must come first, because orbitGrowing() below looks at whether the check box is
    // enabled. With 360 degrees the interval is greyed out, unless the drawing is a beam and the
    // box is ticked; with 0 it is open again.
    OrbitGrowingBox->setEnabled(orbit() != 0 && m_beam);
    // A whole orbit takes a frame a degree, not a frame every N steps.
    EveryBox->setEnabled(orbit() == 0 || orbitGrowing());
    showLength();
}
// Still gives the box's number while a chosen size has it greyed out, so remember() does not lose
// it.
int FilmExportDialog::scale() const { return ScaleBox->value(); }
// A picture size overrules the film size, which then reads as invalid whatever SizeBox shows.
QSize FilmExportDialog::frameSize() const { return pictureSize().isValid() ? QSize() : SizeBox->currentData().toSize(); }
QSize FilmExportDialog::pictureSize() const { return PictureSizeBox->currentData().toSize(); }
