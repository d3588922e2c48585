#pragma once

// Writes the .dat files of a generated beam for the benchmarks: `count`
// files named prefix00000.dat... of 801 points each, point k of file i at
// path(i, k) (an (x, y) pair), with z 0.5.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <utility>

namespace BeamFiles {

template<typename Path>
QStringList write(const QString &folder, int count, const QString &prefix, Path path)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QDir(folder).filePath(prefix + QString("%1.dat").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray text;
        for (int k = 0; k < 801; ++k) {
            const std::pair<double, double> p = path(i, k);
            text += QByteArray::number(p.first, 'f', 6) + ' ' + QByteArray::number(p.second, 'f', 6) + " 0.5\n";
        }
        f.write(text);
        names << name;
    }
    return names;
}

} // namespace BeamFiles
