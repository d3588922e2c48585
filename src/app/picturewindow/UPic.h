#pragma once

#include "PictureToolBar.h"
#include "PictureView.h"
#include "Player.h"

#include <QWidget>

#include <exception>
class FilmExport;

// The picture window: the picture, its frame reset, and files dropped on it,
// which are drawn at once.
class ListLegend;
class NothingDrawnNotes;
class PictureProbe;
class PictureTurn;
class PictureZoom;
class PlayerControls;

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    PictureView *Image1;
    // Under the picture; the window is taller than the picture by its height.
    PictureToolBar *ToolBar;
    // "导出视频" on the bar, made by the main window with the animations' host.
    FilmExport *Export = nullptr;

    // Plays and rewinds the drawings on the picture; its controls on the bar,
    // the coordinates and picking on the status line, the list's swatches.
    Player *player() const { return m_player; }
    PlayerControls *playerControls() const { return m_playerControls; }
    PictureProbe *probe() const { return m_probe; }
    // Ctrl++, Ctrl+- and Ctrl+0: the window's size for each whole zoom.
    PictureZoom *zoom() const { return m_zoom; }
    PictureTurn *turn() const { return m_turn; }
    ListLegend *legend() const { return m_legend; }
    // The word on files that drew nothing, in the list and on the status line.
    NothingDrawnNotes *nothingDrawn() const { return m_nothingDrawn; }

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

signals:
    // A point of an entry picked on the picture: the entry's id in the list.
    void entryPicked(std::uint64_t entryId);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pictureWasReset();

    bool m_placed = false;
    Player *m_player;
    PlayerControls *m_playerControls;
    PictureProbe *m_probe;
    PictureZoom *m_zoom;
    PictureTurn *m_turn;
    ListLegend *m_legend;
    NothingDrawnNotes *m_nothingDrawn;
    bool m_keepShowError = false;
    std::exception_ptr m_showError;
};

extern TForm2 *Form2;
