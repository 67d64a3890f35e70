#pragma once
// The data set's row readers for a table whose records are not kept as one block of their
// own (they go into lists or objects of the reader's choosing).
#include "tables/TableRes.h"

template <class Record> struct TableRows : TableRes<Record> {
    using TableRes<Record>::each_row;
    using TableRes<Record>::read_code;
    using TableRes<Record>::read_digit;
    using TableRes<Record>::read_name;
    using TableRes<Record>::read_real;
    using TableRes<Record>::read_whole;
};
