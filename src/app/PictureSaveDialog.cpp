/*
 * Asks for a picture's file name and settles its format. The selected name filter picks a row of
 * one table, which supplies the suffix for a name typed without one. A format that formatOfName()
 * finds in the name itself wins over that row.
 */
#include "PictureSaveDialog.h"

#include <algorithm>

namespace {

struct PictureType
{
    const char *filter;
    const char *suffix;
    PictureWriter::Format format;
};

// The name filters are built in this order, since selectedType() uses a filter's index as the row
// number.
const PictureType types[] = {
    {"JPEG Image File (*.jpg)", "jpg", PictureWriter::Format::Jpeg},
    {"Bitmaps (*.bmp)", "bmp", PictureWriter::Format::Bmp},
    {"PNG Image File (*.png)", "png", PictureWriter::Format::Png},
};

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
    connect(this, &QFileDialog::filterSelected, this, &PictureSaveDialog::followSelectedType);
}

qsizetype PictureSaveDialog::selectedType() const
{
    // indexOf() gives -1 for a filter not in the list; that becomes 0, the JPEG row, so the index
    // stays in range.
    return std::max<qsizetype>(nameFilters().indexOf(selectedNameFilter()), 0);
}

void PictureSaveDialog::followSelectedType()
{
    setDefaultSuffix(QString::fromLatin1(types[selectedType()].suffix));
}

PictureWriter::Format PictureSaveDialog::formatFor(const QString &fileName) const
{
    if (const auto named = PictureWriter::formatOfName(fileName))
        return *named;
    return types[selectedType()].format;
}

void PictureSaveDialog::accept()
{
    // The type may have been chosen without a signal (by the program).
    followSelectedType();
    QFileDialog::accept();
}
