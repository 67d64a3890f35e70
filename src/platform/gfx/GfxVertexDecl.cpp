/*
 * Expands a flexible vertex format code into a list of vertex elements, and turns such a list into
 * an attribute table, a presence mask and a stride. The constructor does all its deriving once: it
 * walks the list to the end marker, keeps a verbatim copy for get_declaration and asks location_of
 * where each stream 0 element binds. The queries afterwards only read those results.
 * elements_of_fvf closes its list with the marker the constructor stops at, and both rely on
 * type_size for their byte counts.
 */
#include "platform/gfx/GfxVertexDecl.h"

#include <algorithm>

namespace {
uint32_t type_size(uint8_t type) {
    switch (type) {
    case GFX_DECLTYPE_FLOAT1:
        return 4;
    case GFX_DECLTYPE_FLOAT2:
        return 8;
    case GFX_DECLTYPE_FLOAT3:
        return 12;
    case GFX_DECLTYPE_FLOAT4:
        return 16;
    case GFX_DECLTYPE_D3DCOLOR:
    case GFX_DECLTYPE_UBYTE4:
    case GFX_DECLTYPE_UBYTE4N:
    case GFX_DECLTYPE_SHORT2:
    case GFX_DECLTYPE_SHORT2N:
    case GFX_DECLTYPE_USHORT2N:
    case GFX_DECLTYPE_FLOAT16_2:
        return 4;
    case GFX_DECLTYPE_SHORT4:
    case GFX_DECLTYPE_SHORT4N:
    case GFX_DECLTYPE_USHORT4N:
    case GFX_DECLTYPE_FLOAT16_4:
        return 8;
    default:
        // An unknown type counts as zero bytes, so it adds nothing to a stride beyond its own
        // offset.
        return 0;
    }
}

uint8_t type_components(uint8_t type) {
    switch (type) {
    case GFX_DECLTYPE_FLOAT1:
        return 1;
    case GFX_DECLTYPE_FLOAT2:
    case GFX_DECLTYPE_SHORT2:
    case GFX_DECLTYPE_SHORT2N:
    case GFX_DECLTYPE_USHORT2N:
    case GFX_DECLTYPE_FLOAT16_2:
        return 2;
    case GFX_DECLTYPE_FLOAT3:
        return 3;
    default:
        return 4;
    }
}

// Returns -1 when a usage and index pair has no location: TEXCOORD 3 gives 7 + 3 = 10, COLOR 2
// gives -1. Both position usages share one location, so a declaration binds only one of them.
int location_of(uint8_t usage, uint8_t index) {
    switch (usage) {
    case GFX_DECLUSAGE_POSITION:
    case GFX_DECLUSAGE_POSITIONT:
        return index == 0 ? GfxVertexDecl::LOC_POSITION : -1;
    case GFX_DECLUSAGE_BLENDWEIGHT:
        return index == 0 ? GfxVertexDecl::LOC_BLENDWEIGHT : -1;
    case GFX_DECLUSAGE_BLENDINDICES:
        return index == 0 ? GfxVertexDecl::LOC_BLENDINDICES : -1;
    case GFX_DECLUSAGE_NORMAL:
        return index == 0 ? GfxVertexDecl::LOC_NORMAL : -1;
    case GFX_DECLUSAGE_PSIZE:
        return index == 0 ? GfxVertexDecl::LOC_PSIZE : -1;
    case GFX_DECLUSAGE_COLOR:
        return index < 2 ? GfxVertexDecl::LOC_COLOR0 + index : -1;
    case GFX_DECLUSAGE_TEXCOORD:
        return index < 8 ? GfxVertexDecl::LOC_TEXCOORD0 + index : -1;
    case GFX_DECLUSAGE_TANGENT:
        return index == 0 ? GfxVertexDecl::LOC_TANGENT : -1;
    default:
        return -1;
    }
}
} // namespace

GfxVertexDecl::GfxVertexDecl(GfxDevice* device, const GfxVertexElement* list)
    : GfxResource(device, GFX_POOL_MANAGED) {
    for (const GfxVertexElement* e = list; e && e->stream != 0xFF; e++) {
        elements.push_back(*e);
        // The highest end is taken, not a sum, so elements may overlap or come in any order: a
        // FLOAT2 at offset 12 raises the stride to at least 20.
        stride = std::max(stride, (uint32_t)e->offset + type_size(e->type));
        if (e->stream != 0) continue; // one stream only
        int loc = location_of(e->usage, e->usage_index);
        // The first element to claim a location wins. Later ones stay in elements but get no
        // attribute, and a POSITIONT skipped here leaves position_t unset.
        if (loc < 0 || (present & (1u << loc))) continue;
        present |= 1u << loc;
        if (e->usage == GFX_DECLUSAGE_POSITIONT) position_t = true;
        attrs.push_back({(uint8_t)loc, type_components(e->type), e->type, e->offset});
    }
}

uint32_t GfxVertexDecl::components(uint8_t location) const {
    for (const Attribute& a : attrs)
        if (a.location == location) return a.components;
    return 0;
}

GfxResult GfxVertexDecl::get_declaration(GfxVertexElement* out, uint32_t* count) const {
    if (!count) return GFX_ERR_INVALID_CALL;
    // A null out asks only for the size. The count includes the end marker, so three elements need
    // a buffer of four; the incoming value of count is not read.
    if (out) {
        std::copy(elements.begin(), elements.end(), out);
        out[elements.size()] = GFX_DECL_END;
    }
    *count = (uint32_t)elements.size() + 1;
    return GFX_OK;
}

std::vector<GfxVertexElement> GfxVertexDecl::elements_of_fvf(uint32_t fvf) {
    std::vector<GfxVertexElement> out;
    uint16_t offset = 0;
    // Places an element at the running offset and then advances it, so the order of the add calls
    // below is the byte order of the vertex.
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
        out.push_back({0, offset, type, 0, usage, index});
        offset = (uint16_t)(offset + type_size(type));
    };
    const uint32_t pos = fvf & GFX_FVF_POSITION_MASK;
    switch (pos) {
    case 0:
        break;
    case GFX_FVF_XYZ:
        add(GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_POSITION, 0);
        break;
    case GFX_FVF_XYZRHW:
        add(GFX_DECLTYPE_FLOAT4, GFX_DECLUSAGE_POSITIONT, 0);
        break;
    case GFX_FVF_XYZW:
        add(GFX_DECLTYPE_FLOAT4, GFX_DECLUSAGE_POSITION, 0);
        break;
    case GFX_FVF_XYZB1:
    case GFX_FVF_XYZB2:
    case GFX_FVF_XYZB3:
    case GFX_FVF_XYZB4:
    case GFX_FVF_XYZB5: {
        add(GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_POSITION, 0);
        // XYZB1 (6) carries one beta float, XYZB5 (14) five.
        int betas = (int)(pos - GFX_FVF_XYZRHW) / 2;
        const bool indexed = fvf & (GFX_FVF_LASTBETA_UBYTE4 | GFX_FVF_LASTBETA_D3DCOLOR);
        // The index element takes the place of the last beta: indexed XYZB5 leaves 5 - 1 = 4
        // weights, indexed XYZB1 leaves none. XYZB5 without an index has five weights, too many
        // for one float element, and is rejected.
        int weights = indexed ? betas - 1 : betas;
        if (weights > 4) return {};
        // Needs FLOAT1 to FLOAT4 to have consecutive values: three weights give FLOAT1 + 2, which
        // is FLOAT3.
        if (weights > 0) add((uint8_t)(GFX_DECLTYPE_FLOAT1 + weights - 1), GFX_DECLUSAGE_BLENDWEIGHT, 0);
        if (indexed)
            add((fvf & GFX_FVF_LASTBETA_UBYTE4) ? GFX_DECLTYPE_UBYTE4 : GFX_DECLTYPE_D3DCOLOR,
                GFX_DECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default:
        return {};
    }
    if (fvf & GFX_FVF_NORMAL) add(GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_NORMAL, 0);
    if (fvf & GFX_FVF_PSIZE) add(GFX_DECLTYPE_FLOAT1, GFX_DECLUSAGE_PSIZE, 0);
    if (fvf & GFX_FVF_DIFFUSE) add(GFX_DECLTYPE_D3DCOLOR, GFX_DECLUSAGE_COLOR, 0);
    if (fvf & GFX_FVF_SPECULAR) add(GFX_DECLTYPE_D3DCOLOR, GFX_DECLUSAGE_COLOR, 1);
    const uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
    if (sets > 8) return {};
    for (uint32_t i = 0; i < sets; i++) {
        static const uint8_t TYPES[4] = {GFX_DECLTYPE_FLOAT2, GFX_DECLTYPE_FLOAT3, GFX_DECLTYPE_FLOAT4,
                                         GFX_DECLTYPE_FLOAT1};
        // Each set owns two bits from bit 16 up, set 1 using bits 18 and 19. Zero selects two
        // floats, not one, hence the order of the table.
        add(TYPES[(fvf >> (16 + 2 * i)) & 3], GFX_DECLUSAGE_TEXCOORD, (uint8_t)i);
    }
    out.push_back(GFX_DECL_END);
    return out;
}

uint32_t GfxVertexDecl::fvf_stride(uint32_t fvf) {
    // An invalid code gives an empty list and so a stride of 0. XYZ with a normal and one
    // two-float set gives 12 + 12 + 8 = 32.
    std::vector<GfxVertexElement> e = elements_of_fvf(fvf);
    uint32_t s = 0;
    for (const GfxVertexElement& el : e)
        if (el.stream != 0xFF) s = std::max(s, (uint32_t)el.offset + type_size(el.type));
    return s;
}
