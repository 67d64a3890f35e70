// The image writer compiled into the including file, private to it, with the warnings of its
// own code silenced. The including file defines STB_IMAGE_WRITE_IMPLEMENTATION and
// STB_IMAGE_WRITE_STATIC before including this.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop
