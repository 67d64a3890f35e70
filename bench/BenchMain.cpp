// The main of the benchmark programs without a peer: their figures go into the same table
// as the side-by-side rows, and a benchmark that cannot run is reported there as MISSED.
#include "BenchRatio.h"

BENCH_RATIO_MAIN()
