#pragma once
// A vertex declaration: the list of elements of one vertex, either given by the caller or
// derived from a flexible vertex format code. The device binds vertex attributes from it.
#include "platform/gfx/GfxResource.h"
#include "platform/gfx/GfxTypes.h"

#include <vector>

class GfxVertexDecl : public GfxResource {
public:
    // Attribute locations the device's programs use, one per kind of input.
    enum Location : uint8_t {
        LOC_POSITION = 0,
        LOC_BLENDWEIGHT = 1,
        LOC_BLENDINDICES = 2,
        LOC_NORMAL = 3,
        LOC_PSIZE = 4,
        LOC_COLOR0 = 5,
        LOC_COLOR1 = 6,
        LOC_TEXCOORD0 = 7, // to 14
        LOC_TANGENT = 15,
        LOC_COUNT = 16
    };

    struct Attribute {
        uint8_t location;
        uint8_t components;
        uint8_t type; // GfxDeclType
        uint16_t offset;
    };

    // Elements up to GFX_DECL_END.
    GfxVertexDecl(GfxDevice* device, const GfxVertexElement* elements);

    void orphan() override { device = nullptr; }

    GfxResult get_declaration(GfxVertexElement* out, uint32_t* count) const;
    const std::vector<Attribute>& attributes() const { return attrs; }
    bool has(uint8_t location) const { return present & (1u << location); }
    uint32_t components(uint8_t location) const;
    bool pretransformed() const { return position_t; }
    // The vertex size the elements imply (highest element end).
    uint32_t implied_stride() const { return stride; }

    // The element list of a flexible vertex format; empty when the code is invalid.
    static std::vector<GfxVertexElement> elements_of_fvf(uint32_t fvf);
    static uint32_t fvf_stride(uint32_t fvf);

protected:
    ~GfxVertexDecl() override = default;

private:
    std::vector<GfxVertexElement> elements;
    std::vector<Attribute> attrs;
    uint32_t present = 0;
    bool position_t = false;
    uint32_t stride = 0;
};
