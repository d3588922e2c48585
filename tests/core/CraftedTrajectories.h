#pragma once

// Trajectory files of every kind a beam's loading meets, for the tests of
// loading on several threads.

#include "NumberText.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <sys/stat.h>

constexpr int CraftedPoints = 801;

// Files of every kind the loader meets: whole and short trajectories, text
// that stops a file, numbers of every length and range, marks, CR LF, a
// missing file, a folder and a FIFO named .dat.
inline QStringList craftedTrajectories(const QString &folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1/f%2.dat").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        names.append(name);
        QByteArray text;
        const int kind = i % 11;
        const int rows = kind == 3 ? i % 37 : CraftedPoints + (i % 5);
        text.reserve(rows * 64);
        constexpr auto fixed = std::chars_format::fixed;
        constexpr auto scientific = std::chars_format::scientific;
        for (int k = 0; k < rows; ++k) {
            const double x = 0.2 + 1.1 * k / 800.0 + i * 1e-5;
            const double y = 0.25 + double(i % 97) / 97.0;
            switch (kind) {
            case 1:
                appendNumber(text, x, scientific, 12);
                text.append(' ');
                appendNumber(text, -y, std::chars_format::general, 17);
                text.append(" 1e-30\r\n");
                break;
            case 2:
                appendNumber(text, x, fixed, 25);
                text.append('\t');
                appendNumber(text, y * 1e30, scientific, 9);
                text.append("\n+");
                appendNumber(text, i);
                text.append('\n');
                break;
            default:
                appendNumber(text, x, fixed, 6);
                text.append(' ');
                appendNumber(text, y, fixed, 6);
                text.append(' ');
                appendNumber(text, double(i), fixed, 1);
                text.append('\n');
            }
        }
        if (kind == 4)
            text.insert(text.size() / 2, "1.5e \n");
        if (kind == 5)
            text.insert(text.size() / 3, '\x1a');
        if (kind == 6 && i % 2 == 0) {
            QDir().mkdir(name);
            continue;
        }
        if (kind == 7 && i % 2 == 0)
            continue; // never written: a missing file
        if (kind == 8 && i % 2 == 0) {
            ::mkfifo(QFile::encodeName(name).constData(), 0600);
            continue;
        }
        writeFile(name, text);
    }
    return names;
}

