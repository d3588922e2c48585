#pragma once

#include "VelliskError.h"

#include <QStringList>

// A long table whose header does not name a needed column in a way that is
// recognised: the header's names go with it, for a dialog that lets the
// user choose.
class ColumnError : public VelliskError
{
public:
    ColumnError(QString message, QStringList headerNames, QStringList missingRoles)
        : VelliskError(std::move(message)), m_headerNames(std::move(headerNames)),
          m_missingRoles(std::move(missingRoles))
    {
    }

    // What the command line says after the message.
    static QString optionHint()
    {
        return QStringLiteral("name them with --columns particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME");
    }

    const QStringList &headerNames() const { return m_headerNames; }
    // "particle", "step", "x", "y": the roles no column was found for.
    const QStringList &missingRoles() const { return m_missingRoles; }

private:
    QStringList m_headerNames;
    QStringList m_missingRoles;
};
