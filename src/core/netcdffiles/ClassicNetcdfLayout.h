#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Where a netCDF-3 file (classic, 64-bit offsets or 64-bit data) lays out a
// record variable, read from its header. A netCDF-3 file cut short reads as
// zeros past its end through the library, which says nothing: the records
// the file really holds are counted from its size.
class ClassicNetcdfLayout
{
public:
    // The layout of the file's variable `name`; nothing when the file is not
    // netCDF-3 or its header cannot be read.
    static std::optional<ClassicNetcdfLayout> of(const QString &fileName, const QByteArray &name);

    // The records whose values of the variable lie wholly within the file.
    std::int64_t completeRecords() const;

private:
    std::int64_t m_fileSize = 0;
    std::int64_t m_begin = 0;      // the variable's first record
    std::int64_t m_size = 0;       // the variable's bytes in one record
    std::int64_t m_recordSize = 0; // the bytes of one record of all record variables
};
