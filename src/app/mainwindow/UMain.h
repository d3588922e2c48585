#pragma once

#include "EntryIntake.h"
#include "EventWait.h"
#include "OptionRow.h"
#include "PanelFields.h"
#include "PictureSaveDialog.h"
#include "PointSelection.h"
#include "QuietFileDialog.h"
#include "RunState.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class DrawingSettings;
class DrawingSettingsModel;
class FieldBindings;
class FileListView;
class LabeledEdit;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SelectionGroup;
class TrailColourGroup;
class OptionsPanel;
class FieldGroup;
class OverlayGroup;
class SnapshotWriter;
class TForm2;
class WindowsHost;

// The main window: the data-file list on the left, the panel of fields, check
// boxes and commands on the right. It owns the run state, and the host the
// animations run in, made from its parts and the picture window's.
class TForm1 : public QWidget, public PanelFields
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The file dialogs are made when first wanted: making one lists its
    // folder, and start-up reads no folder.
    QuietFileDialog *OpenDialog1();
    PictureSaveDialog *SavePictureDialog1();
    QFrame *Panel1;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton10;
    QToolButton *SpeedButton1;
    LabeledEdit *LabeledEdit4;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton2;
    FileListView *ListView1;
    LabeledEdit *XSLEdit;
    LabeledEdit *YSLEdit;
    LabeledEdit *XELEdit;
    LabeledEdit *YELEdit;
    QLabel *Label1;
    QLineEdit *SXEdit;
    QLineEdit *SYEdit;
    QLineEdit *SREdit;
    QLabel *Label2;
    QCheckBox *CheckBox2;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton7;
    QCheckBox *CheckBox3;
    QToolButton *SpeedButton8;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox4;
    QLineEdit *SeEdit;
    QLineEdit *SaveEdit;
    QLabel *Label3;
    QCheckBox *CheckBox5;
    QLineEdit *LEdit;
    QGroupBox *GroupBox1;
    QLabel *Label4;
    QLabel *Label5;
    QLineEdit *LXEdit;
    QLineEdit *SLEdit;
    LabeledEdit *LXSLEdit;
    LabeledEdit *LXELEdit;
    LabeledEdit *LYELEdit;
    LabeledEdit *LYSLEdit;
    QLineEdit *LYEdit;
    QCheckBox *CheckBox6;
    QCheckBox *CheckBox7;
    QToolButton *SpeedButton9;
    // Opens the extended options beside the panel; only while it is checked
    // do drawings take their values. The next start opens them as they
    // were left.
    QCheckBox *OptionsBox;
    OptionsPanel *Options;
    // The extended options' groups.
    SelectionGroup *Selection;
    TrailColourGroup *TrailColour;
    OverlayGroup *Overlays;
    FieldGroup *FieldMarks = nullptr;

    std::int32_t StopFlag = 0;
    std::uint8_t ResetPending = 0;
    std::uint8_t ReloadPending = 0;

    // The program-wide run values.
    RunState Run;

    // The two animations, run inside the calling handler.
    // entryId: the list entry the file was taken from, 0 for none.
    void DrawFile(const QString &fileName, std::uint64_t entryId = 0);
    void DrawBeam();

    // Files dropped on the window (after the drop has been accepted).
    void WMDropFiles(const QStringList &names);

    // Handlers, named after their controls.
    void FormCreate();
    void FormCloseQuery();
    void FormClose();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // A view turned in the picture settles there (the extended options
    // open, 视图 3-D), or returns to the plane (none); then draws anew.
    void settleView(const std::optional<ViewProjection> &view);
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void S();
    void ListView1DblClick();
    void ListView1MouseMove();
    void XSLEditChange();
    void XELEditChange();
    void YSLEditChange();
    void YELEditChange();
    void SXEditChange();
    void SYEditChange();
    void SREditChange();
    void LXEditChange();
    void LYEditChange();
    void SLEditChange();
    void SeEditChange();
    void LEditChange();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void OptionsBoxClick();
    void SelectionChange();
    // "适合": the X and Y ranges set to the data of the listed files.
    void FitClick();

    // The animations' host, there from the picture window's making to its end.
    WindowsHost &host() const;
    void pictureWindowMade(TForm2 &window);
    void pictureWindowGone();

    // A stop left from an earlier drawing cleared; once the main window has
    // closed, the stop stays set.
    void clearStopFlag();

    // What the fields say, kept as the user types: the panel's and the
    // extended options' fields, each bound to its option.
    const DrawingSettingsModel &drawingSettings() const { return *m_settings; }

    // PanelFields, from the fields' settings
    PanelTexts panelTexts() const override;
    bool beamOn() const override;
    bool insetShown() const override;
    bool snapshotsOn() const override;
    QString extraName() const override;
    TrailColourSettings trailColour() const override;

    // How files handed to the list from `asker` (a window) are read: in the
    // background, shown on the picture window's status line, ended by "停止".
    EntryIntake intake(QWidget *asker = nullptr);
    // The files named on the command line enter the list, read as the
    // window is already shown.
    void takeCommandLineFiles(const QStringList &arguments);
    // While a drawing runs, "存图" saves the step it is held at, and only then.
    void followHeldStep();
    // Finishes the snapshot files of every drawing in the order taken.
    SnapshotWriter &snapshotWriter() { return *m_snapshotWriter; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    // The commands' keys, in this window (the picture window binds its own).
    void bindKeys();
    void setTabOrder();
    void fitToContents();
    // The list takes whatever the window has beyond the panel, which keeps
    // its designed size on the right, or beside the extended options, which
    // stand at the right and take the window's height.
    void placeListAndPanel();
    // Every field bound to its option in the drawing's settings.
    void bindFields();
    // The settings a drawing takes now: the extended options at their
    // defaults while their panel is closed.
    DrawingSettings takenSettings() const;
    // A 默认 box: checked, the options it restores back to their defaults,
    // fields and settings; their fields locked while it is checked.
    void applyPresets(OptionRow::Preset preset, bool checked);
    bool askToCreate(const QString &fileName);
    // "打开", "存图" and "全绘" enabled or disabled, in this order.
    void setDrawCommandsEnabled(bool enabled);

    bool m_closed = false;
    bool m_drawCommandsOn = true;
    // The designed size for the groups shown: where the window starts and
    // the least it can be.
    QSize m_designedSize;
    QuietFileDialog *m_openDialog = nullptr;
    PictureSaveDialog *m_saveDialog = nullptr;
    // Where the drawings wait for loads and snapshot files; it outlives the writer.
    EventWait m_wait;
    std::unique_ptr<SnapshotWriter> m_snapshotWriter;
    DrawingSettingsModel *m_settings = nullptr;
    std::unique_ptr<FieldBindings> m_panelBindings;
    std::unique_ptr<FieldBindings> m_optionBindings;
    std::unique_ptr<WindowsHost> m_host;
    TForm2 *m_pictureWindow = nullptr;
};

// The three windows, created at start-up and alive until the program ends.
extern TForm1 *Form1;
