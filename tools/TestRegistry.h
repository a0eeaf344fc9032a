#pragma once

// The test registry: small hand-made fixtures whose figures can be counted by
// hand (tools/TEST-REGISTRY.md lists every row and the key figures). It uses
// built-in reference lists only, plus the real standard populations.

class TRegistryWriter;

void WriteTestRegistry(TRegistryWriter &out);
