#pragma once

#include <QDialog>
#include <QSettings>
#include <QSize>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The film's frame rate, frame interval, the picture's own size and the scale
// or screen size, asked for
// in one small dialog that also tells which steps the film covers; what was
// chosen last is offered again, also in later runs.
class FilmExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FilmExportDialog(QWidget *parent);

    // Limits and values for a film of this name's format; the scale
    // offered is the one last chosen for that format, else its default.
    void prepareFor(const QString &fileName);
    // The film covers drawings of these steps (as DrawingLength::ofRun
    // gives them), each from step 0 to lastStep, or whole for -1.
    void setDrawings(const std::vector<int> &drawings, int lastStep);
    // Whether the drawing is a view, which a film can turn (OrbitBox), and
    // a beam, which can grow as it turns (OrbitGrowingBox).
    void setOrbitOffered(bool offered, bool beam);
    // Remembers the values for the next time.
    void remember() const;

    // Where the export's choices are kept: the one thing the program saves.
    static QSettings settings();

    int fps() const;
    int every() const;
    // Degrees the film turns the view through; 0: the drawing as it grows.
    int orbit() const;
    // Whether the turning film grows with the steps too.
    bool orbitGrowing() const;
    int scale() const;
    // The screen size chosen, or an empty size for the picture enlarged by scale().
    QSize frameSize() const;
    // The size the whole picture is drawn at (PictureLayout), or an empty
    // size for the designed one. Chosen, it is the film's size: neither
    // the scale nor a screen size applies.
    QSize pictureSize() const;

    QSpinBox *FpsBox;
    QSpinBox *EveryBox;
    QSpinBox *ScaleBox;
    // The picture's own size enlarged by ScaleBox, or a screen size.
    QComboBox *SizeBox;
    // The picture drawn at the designed size, or at a film's size.
    QComboBox *PictureSizeBox;
    // "转动": a film that turns the view about z, a frame a degree.
    QSpinBox *OrbitBox;
    // "随步": the beam grows with the steps as the view turns.
    QCheckBox *OrbitGrowingBox;
    QLabel *StepsLabel;
    // The film's frames and seconds at the rate and interval chosen.
    QLabel *LengthLabel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLength();
    void showOrbit();

    QString m_scaleKey;
    std::vector<int> m_drawings;
    int m_lastStep = -1;
    bool m_beam = true;
};
