#pragma once
// The campaign variables: named values that event scripts and the tutorials set, read and
// delete while a game runs, kept as text and stored whole in the saved game. Searches run
// from the highest slot down, so of two entries with one name the later added wins; names
// are compared ignoring case.
#include "core/DynArrayB.h"

#include <cstdint>

#pragma pack(push, 1)
struct CampaignVar {
    enum Type : uint8_t { INTEGER = 1, REAL = 2, TEXT = 3 };
    static constexpr int NAME_LEN = 15;
    static constexpr int VALUE_LEN = 31;

    char name[NAME_LEN + 1];
    uint8_t type;
    char value[VALUE_LEN + 1];
};
#pragma pack(pop)
static_assert(sizeof(CampaignVar) == 49, "campaign variable layout");

class File;

class CampaignVarArray : public DynArrayB {
public:
    CampaignVarArray() : DynArrayB(sizeof(CampaignVar*), 5, 0, 0) {}
    ~CampaignVarArray() override { clear(); }

    void init() {}
    // A new entry of that name with an empty value; its slot. Names longer than the
    // record holds are cut.
    int32_t add(const char* name);
    int32_t add_value(const char* name, int type, const char* text);
    int32_t add_int(const char* name, int32_t value);
    int32_t add_float(const char* name, float value);
    // Slot of the highest entry of that name, 0 when none.
    int32_t find_var(const char* name) const;
    // Changes the found entry's text (its type stays); a name not in the list changes
    // nothing.
    void set_text(const char* name, int type, const char* text);
    // The found entry's text; an empty text for a name not in the list.
    const char* get_text(const char* name) const;
    int32_t get_int(const char* name) const;
    float get_float(const char* name) const;
    void remove(const char* name);
    void clear(int shrink = 1) override;
    CampaignVar* get_var(int32_t slot) const;

    int write_file(File* file) override;
    int read_file(File* file) override;
};

extern CampaignVarArray campaign_var_array;
