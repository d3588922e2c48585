#pragma once

#include "PictureWriter.h"
#include "QuietFileDialog.h"
#include "VectorFigure.h"

#include <variant>

// The save-picture dialog: JPEG, BMP and PNG, in this order, then the
// vector figures SVG and PDF. A name typed
// without an extension, or with one that is no picture type, gets the one of
// the type selected when the dialog accepts, before its overwrite question,
// so the question names the file that will be written. Between runs it keeps its name and type.
class PictureSaveDialog : public QuietFileDialog
{
    Q_OBJECT
public:
    explicit PictureSaveDialog(QWidget *parent);

    // A picture file's format or a vector figure's.
    using Format = std::variant<PictureWriter::Format, VectorFigure::Format>;
    // The format for a name the dialog gave: the one its extension names,
    // else the selected type's.
    Format formatFor(const QString &fileName) const;

    void accept() override;

private:
    // The index of the selected type, JPEG when none is.
    qsizetype selectedType() const;
    void followSelectedType();
};
