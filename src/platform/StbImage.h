// The image decoder compiled into the including file, private to it, with the warnings of its
// own code silenced. The including file defines STB_IMAGE_IMPLEMENTATION, STB_IMAGE_STATIC
// and the STBI_ choices of the file kinds it reads before including this.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop
