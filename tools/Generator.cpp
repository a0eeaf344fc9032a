/*
 * Writes either the built-in test fixtures or the reference data plus the seeded demo registry,
 * then a one-row table recording name, generator version, seed, scale and reference source, and
 * returns the row counts gathered by the writer.
 */
#include "Generator.h"

#include "DemoRegistry.h"
#include "ReferenceData.h"
#include "Schema.h"
#include "TableWriter.h"
#include "TestRegistry.h"

const char *const kGeneratorVersion = "tallion-gen 1.2";

TGeneratorResult GenerateRegistry(const TGeneratorOptions &options)
{
    TRegistryWriter out(options.outDir);
    TGeneratorResult result;
    if (options.test) {
        result.name = QStringLiteral("test");
        result.referenceSource = QStringLiteral("built-in test fixtures");
        WriteTestRegistry(out);
    } else {
        result.name = QStringLiteral("demo");
        const TReferenceData reference = TReferenceData::Load(options.referenceDir);
        result.referenceSource = reference.source();
        reference.write(out);
        TDemoRegistry(out, options.seed, options.scale).writeAll();
    }
    TTableFile &version = out.create(GeneratorTableDef());
    version.put(result.name);
    version.put(QString::fromLatin1(kGeneratorVersion));
    // The test registry records seed 0 and scale 1, since its branch uses neither.
    version.put(qint64(options.test ? 0 : options.seed));
    version.put(QString::number(options.test ? 1.0 : options.scale, 'g', 10));
    version.put(result.referenceSource);
    version.putNull();
    version.putNull();
    version.endRow();
    // finish runs after the last row and before rowCounts is read.
    out.finish();
    result.rowCounts = out.rowCounts();
    return result;
}
