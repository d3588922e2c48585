#pragma once

#include <QDialog>
#include <QSettings>

class QSpinBox;

// The film's frame rate, frame interval and scale, asked for in one small
// dialog; what was chosen last is offered again, also in later runs.
class FilmExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FilmExportDialog(QWidget *parent);

    // Limits and values for a film of this name's format; the scale
    // offered is the one last chosen for that format, else its default.
    void prepareFor(const QString &fileName);
    // Remembers the values for the next time.
    void remember() const;

    // Where the export's choices are kept: the one thing the program saves.
    static QSettings settings();

    int fps() const;
    int every() const;
    int scale() const;

    QSpinBox *FpsBox;
    QSpinBox *EveryBox;
    QSpinBox *ScaleBox;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_scaleKey;
};
