#pragma once

// Builds the program's three windows as start-up does, headless, and collects
// the error reports instead of showing message boxes.

#include "ErrorReport.h"
#include "FileListView.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AppFixture
{
public:
    AppFixture()
    {
        // File dialogs keep a little history in the user's configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorReport::setReceiver([this](const QString &text) { reports.append(text); });
        form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
    }
    ~AppFixture()
    {
        aboutBox.reset();
        form2.reset();
        form1.reset();
        ErrorReport::setReceiver({});
    }
    AppFixture(const AppFixture &) = delete;
    AppFixture &operator=(const AppFixture &) = delete;

    // The report texts shown so far, full stop added.
    QStringList reports;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TAboutBox> aboutBox;

private:
    QTemporaryDir m_config;
};
