#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers the modal windows a command opens, one step per window in order,
// from a timer that keeps polling while the command's dialogs run their own
// event loops. A modal window that no step expects is recorded and closed,
// so a wrong turn ends the command instead of hanging the test.
class ModalScript : public QObject
{
public:
    using Match = std::function<bool(QWidget *)>;
    using Act = std::function<void(QWidget *)>;

    ModalScript() { schedule(); }

    void expect(Match match, Act act) { m_steps.push_back({std::move(match), std::move(act)}); }
    bool finished() const { return m_steps.empty(); }

    // "<class>: <title or text>" of every window that was not expected.
    QStringList unexpected;

private:
    struct Step
    {
        Match match;
        Act act;
    };

    void schedule() { QTimer::singleShot(5, this, [this] { poll(); }); }

    void poll()
    {
        schedule(); // before acting: the step may block in a nested loop
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (!m_steps.empty() && m_steps.front().match(modal)) {
            const Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step.act(modal);
            return;
        }
        const auto *box = qobject_cast<QMessageBox *>(modal);
        unexpected.append(QString::fromLatin1(modal->metaObject()->className()) + ": "
                          + (box ? box->text() : modal->windowTitle()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    std::deque<Step> m_steps;
};
