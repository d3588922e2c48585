#pragma once

#include "PictureToolBar.h"
#include "PictureView.h"

#include <QWidget>

#include <exception>
class FilmExport;

// The picture window: the picture, its frame reset, and files dropped on it,
// which are drawn at once.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    PictureView *Image1;
    // Under the picture; the window is taller than the picture by its height.
    PictureToolBar *ToolBar;
    // "导出视频" on the bar.
    FilmExport *Export;

    // Clears the picture and draws the frame from the panel's fields.
    void ResetPicture();

    // Shows the window for a drawing. An error of the show handler (the
    // picture's reset) is not reported there but thrown from here once the
    // show has returned, so that it ends the drawing like any of its errors.
    void showForDrawing();

    void FormCreate();
    void FormShow();
    void FormClose();
    void WMDropFiles(const QStringList &names);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_placed = false;
    bool m_keepShowError = false;
    std::exception_ptr m_showError;
};

extern TForm2 *Form2;
