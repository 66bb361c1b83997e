// Writer of model files (".w4c .w4n .w4g .plo .w4u .w4s"): the file header, the object table,
// then per object its header and tables. Chains, cluster runs and shapes get their terminators.
#pragma once

#include "formats/w4n.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct W4nClusterSpec {
    int32_t node;
    std::vector<CLSTDAT> run; // without the terminator
};

struct W4nObjectSpec {
    std::string name;
    std::vector<W4NVECTOR> vertex, normal;
    std::vector<UVDAT> texuv;
    std::vector<RGBA> color;
    std::vector<MATDAT> material;
    std::vector<TEXDAT> texture;
    std::vector<W4nClusterSpec> cluster;
    std::vector<std::vector<std::vector<STRPDAT>>> chain; // chain -> strips -> vertex records
    std::vector<POLYDAT> polygon;
    std::vector<std::vector<SHAPEDAT>> shape; // an empty shape is written as offset 0
};

struct W4nModelSpec {
    uint32_t clusternum = 0;
    std::vector<W4nObjectSpec> object;
};

// Where the writer put each part: the tests cut and damage files there.
struct W4nSection {
    std::string what;
    uint32_t offset;
};

std::string w4nWrite(const W4nModelSpec& m, std::vector<W4nSection>* sections = nullptr);

// Record helpers.
MATDAT w4nMaterial(float transparency, uint8_t repeat, bool castsShadow);
TEXDAT w4nTexture(const std::string& name, float repeatU = 1.0f, float repeatV = 1.0f);
STRPDAT w4nVertex(int vertex, int normal, int texuv, int color, int material, int texture);
