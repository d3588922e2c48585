#pragma once

#include "NameOnlyIconProvider.h"

#include <QFileDialog>

// Qt's own file dialog, made so that the folder it shows never slows down or
// blocks the windows: it watches nothing, tells file types from their names
// and lists its folder afresh at each run.
class QuietFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit QuietFileDialog(QWidget *parent, const QString &caption = QString());

    // exec(), with the folder listed anew.
    int run();

private:
    NameOnlyIconProvider m_icons;
};
