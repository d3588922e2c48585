#include "GromacsReader.h"
#include "ReaderModule.h"

// The one name the program looks up in this module.
extern "C" Q_DECL_EXPORT void vellisk_read_gromacs(const QString &fileName, const StepSelection &selection,
                                                    std::shared_ptr<ParticleTables> &tables)
{
    static_assert(std::is_same_v<decltype(vellisk_read_gromacs), ReadParticleFile>);
    tables = GromacsReader(selection).read(fileName);
}
