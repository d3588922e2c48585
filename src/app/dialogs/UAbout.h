#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The notes on the data files and the maker's two links. Any click on the
// notes or on the free area closes it.
class TAboutBox : public QWidget
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    QPlainTextEdit *Memo1;
    QLabel *Label1;
    QLabel *Label2;

    void Memo1Click();
    void FormClick();
    void Label1Click();
    void Label2Click();

    static QStringList notes();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_placed = false;
};

extern TAboutBox *AboutBox;
