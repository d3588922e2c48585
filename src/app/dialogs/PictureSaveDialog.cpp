#include "PictureSaveDialog.h"

#include "ErrorReport.h"

#include <QFileInfo>

#include <algorithm>

namespace {

struct PictureType
{
    const char *filter;
    const char *suffix;
    PictureSaveDialog::Format format;
};

const PictureType types[] = {
    {"JPEG Image File (*.jpg)", "jpg", PictureWriter::Format::Jpeg},
    {"Bitmaps (*.bmp)", "bmp", PictureWriter::Format::Bmp},
    {"PNG Image File (*.png)", "png", PictureWriter::Format::Png},
    {"SVG Vector Figure (*.svg)", "svg", VectorFigure::Format::Svg},
    {"PDF Vector Figure (*.pdf)", "pdf", VectorFigure::Format::Pdf},
};

std::optional<PictureSaveDialog::Format> savedFormatOfName(const QString &fileName)
{
    if (const auto picture = PictureWriter::formatOfName(fileName))
        return *picture;
    if (const auto vector = VectorFigure::formatOfName(fileName))
        return *vector;
    return std::nullopt;
}

} // namespace

PictureSaveDialog::PictureSaveDialog(QWidget *parent) : QuietFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const PictureType &t : types)
        filters.append(QString::fromLatin1(t.filter));
    setNameFilters(filters);
    setSizeGripEnabled(true);
    followSelectedType();
    ErrorReport::connect(this, &QFileDialog::filterSelected, this, [this] { followSelectedType(); });
}

qsizetype PictureSaveDialog::selectedType() const
{
    return std::max<qsizetype>(nameFilters().indexOf(selectedNameFilter()), 0);
}

void PictureSaveDialog::followSelectedType()
{
    setDefaultSuffix(QString::fromLatin1(types[selectedType()].suffix));
}

PictureSaveDialog::Format PictureSaveDialog::formatFor(const QString &fileName) const
{
    if (const auto named = savedFormatOfName(fileName))
        return *named;
    return types[selectedType()].format;
}

void PictureSaveDialog::accept()
{
    // The type may have been chosen without a signal (by the program).
    followSelectedType();
    // A name whose extension is no picture type ("fig.tif", "fig.png.txt")
    // would be written in the selected type under a name that says
    // otherwise: it gets that type's extension. A name without one gets it
    // from the default suffix; a folder is entered as usual.
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1) {
        const QFileInfo file(chosen.first());
        if (!file.suffix().isEmpty() && !file.isDir() && !savedFormatOfName(file.fileName()))
            selectFile(file.filePath() + QLatin1Char('.') + defaultSuffix());
    }
    QFileDialog::accept();
}
