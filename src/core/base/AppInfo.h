#pragma once

#include <QString>

// The program's own names and addresses, kept in one place.
namespace AppInfo {

// Caption of the main window and of every error report.
inline const QString Title = QStringLiteral("Vellisk(V2.01)    Pemsik2003-04-17");

// The maker's addresses shown in the notes; placeholders of the project's own.
inline const QString EmailAddress = QStringLiteral("vellisk@example.org");
inline const QString HomePage = QStringLiteral("https://vellisk.example.org/");

} // namespace AppInfo
