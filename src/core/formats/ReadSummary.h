#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What a file checker tells about a many-particle file: what was found,
// which columns were recognised, and where and why reading stopped.
struct ReadSummary
{
    enum class Stop { EndOfData, LastRequestedStep, Error };

    QString format;            // "CSV table", "LAMMPS dump", "extended XYZ", "H5MD", ...
    std::int64_t particles = 0;
    std::int64_t steps = 0;    // drawing steps met before reading stopped
    QStringList columns;       // roles recognised, "particle=id", "x=pos_x", ...
    QStringList extraColumns;  // other numeric columns, kept by name
    QString units;             // the file's unit style ("lj", "real"), when it tells it
    std::int64_t gaps = 0;     // rows whose point is not there (an empty or NaN coordinate)
    QStringList categoryColumns; // columns of names, categories to colour by
    QString stepLabelName;     // what the steps' labels are in the file: "TIMESTEP", "time", "Time", "step", ...
    Stop stop = Stop::EndOfData;
    QString stopWhere;         // "line 12", "dataset /particles/all/position/value"
    QString stopReason;

    QString stopText() const
    {
        switch (stop) {
        case Stop::EndOfData:
            return QStringLiteral("end of data");
        case Stop::LastRequestedStep:
            return QStringLiteral("after the last requested step");
        case Stop::Error:
            break;
        }
        return stopWhere.isEmpty() ? stopReason : stopWhere + QStringLiteral(": ") + stopReason;
    }
};
