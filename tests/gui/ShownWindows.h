#pragma once

// The program's windows built afresh for each test function, the main one
// shown, with a folder of its own for the test's data files: the common
// ground of the tests that drive the panel.

#include "AppFixture.h"
#include "GuiDrive.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ShownWindows
{
public:
    enum class Ranges {
        Designed, // the panel's default texts
        Pixels,   // a point's world value is its pixel (GuiDrive::usePixelWorld)
    };

protected:
    // For init(). A failure here fails the test function, which then does not run.
    void openWindows(Ranges ranges)
    {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        m_app = std::make_unique<AppFixture>();
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        if (ranges == Ranges::Pixels)
            GuiDrive::usePixelWorld(form());
    }
    // For cleanup(): the windows go before their data.
    void closeWindows()
    {
        m_app.reset();
        m_data.reset();
    }

    TForm1 &form() { return *m_app->form1; }
    QString dataPath(const QString &name) const { return m_data->filePath(name); }

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};
