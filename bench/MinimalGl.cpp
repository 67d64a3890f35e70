// The least programs of the engine's shape, the peers of the engine and batching benchmarks.
//
// bench_minimal_gl [N [W H [sky] [gamma] [programs=P]]]: opens a window (1024 x 768 unless W x H)
// with an OpenGL 3.3 core context, draws each frame into its own framebuffer (colour and
// depth-stencil), blits it to the window upside down (with "gamma": draws it there through a
// gamma ramp, see GammaPresent) and swaps. With "programs=P", P programs of their own are made
// before the first frame and each draws a small square in it, as a first frame drawing with P
// programs must. Prints the seconds from the start of video to the first
// presented frame, the seconds of N further frames, then the drawing thread's processor
// seconds over them. With "sky", each frame also draws the layers of the title menu's
// background: the screen covered with the layer its sky shows by day (the sky's night layer is
// blended over it at no strength by day, which changes no pixel), then the ground that covers
// the lower two fifths of the screen under the title's camera, each a 32 x 32 texture,
// trilinear, opaque, as the least drawing that picture can take.
//
// bench_minimal_gl passes FRAMES W H [PASS...]: the least frame of a post effect, the floor of
// the post-effect benchmarks. A frame clears a W x H target (colour and depth) and draws one
// textured square into it (the plain frame), then runs each PASS, a full-target quad into its
// own target sampling the output of the pass before (the square's target for the first):
// `WxH:T` reads T texels a pixel into a W x H target (0x0: W x H), `h` after it makes that target
// half-float, `<` before it reads the square's target instead, `+` after it adds onto the
// square's target in place of a target of its own (the pass after it reads what it read);
// `=WxH` copies (a linear blit) into a W x H target; `scene` draws the square again into a
// W x H target of its own with the frame's depth. One pixel of the last target written is read
// back. Prints the median wall seconds per frame.
//
// bench_minimal_gl replay FILE FRAMES: the same context on a 640 x 480 framebuffer; a frame
// replays the draws FILE describes (written by the batching benchmark): one mesh's positions
// and indices, each draw's world-view matrix set before it and its run of indices, with the GL program
// the engine drew them with, rebuilt from its sources and uniform values; one pixel is read
// back at the end. Prints the median processor time of the drawing
// thread per frame, in seconds.
//
// bench_minimal_gl quads FILE FRAMES: the same context on a framebuffer of the size FILE gives;
// a frame replays the 2D frame FILE describes (written by the interface benchmark): batch by
// batch, its vertices (position, colour, texture coordinates) and indices written to a fresh
// store, then its runs drawn, each with its texture (or none) and blending, by the least
// program that colours and textures a vertex. Prints the median processor time of the drawing
// thread per frame, in seconds.
#include "BenchClock.h"
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

GLuint compile(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// The program of the two sources, its attributes at the given locations and its colour output
// "frag_out", linked and in use; 0 when it does not compile or link.
GLuint link_program(const char* vertex, const char* pixel,
                    const std::vector<std::pair<std::string, int32_t>>& attributes) {
    const GLuint v = compile(GL_VERTEX_SHADER, vertex), f = compile(GL_FRAGMENT_SHADER, pixel);
    if (!v || !f) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    for (const auto& [name, location] : attributes)
        if (location >= 0) glBindAttribLocation(program, GLuint(location), name.c_str());
    glBindFragDataLocation(program, 0, "frag_out");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return 0;
    glUseProgram(program);
    return program;
}

// The draws to replay, as the batching benchmark writes them: counts, then the data, then
// the program that draws them (the per-draw uniform, the sources, the attributes' locations
// and the uniforms' values).
struct Replay {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<uint32_t> indices;
    struct Draw {
        float matrix[16]; // the per-draw uniform's values
        uint32_t first, count;
    };
    static_assert(sizeof(Draw) == 72, "a draw is 18 words in the file");
    std::vector<Draw> draws;
    std::string per_draw, vertex, pixel;
    std::vector<std::pair<std::string, int32_t>> attributes;
    struct Uniform {
        std::string name;
        uint32_t type = 0;
        std::vector<uint32_t> words; // 16 an element
    };
    std::vector<Uniform> uniforms;
};

bool read_words(FILE* f, void* to, size_t n) {
    return std::fread(to, 4, n, f) == n;
}

bool read_text(FILE* f, std::string& text) {
    uint32_t n = 0;
    if (!read_words(f, &n, 1) || n > (1u << 20)) return false;
    text.resize(n);
    return std::fread(text.data(), 1, n, f) == n;
}

bool read_replay(const char* path, Replay& r) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint32_t n[3] = {};
    bool ok = read_words(f, n, 3) && n[0] > 0 && n[0] <= 65536 && n[1] > 0 && n[1] <= 1u << 20 && n[2] > 0 &&
              n[2] <= 1u << 16;
    if (ok) {
        r.positions.resize(size_t(n[0]) * 3);
        r.indices.resize(n[1]);
        r.draws.resize(n[2]);
        ok = read_words(f, r.positions.data(), r.positions.size()) &&
             read_words(f, r.indices.data(), r.indices.size()) && read_words(f, r.draws.data(), size_t(n[2]) * 18);
        for (uint32_t k : r.indices)
            ok = ok && k < n[0];
        for (const Replay::Draw& d : r.draws)
            ok = ok && d.count > 0 && d.first <= n[1] && d.count <= n[1] - d.first;
    }
    ok = ok && read_text(f, r.per_draw) && read_text(f, r.vertex) && read_text(f, r.pixel);
    uint32_t count = 0;
    ok = ok && read_words(f, &count, 1) && count <= 64;
    for (uint32_t i = 0; ok && i < count; ++i) {
        std::pair<std::string, int32_t> a;
        ok = read_text(f, a.first) && read_words(f, &a.second, 1);
        r.attributes.push_back(a);
    }
    ok = ok && read_words(f, &count, 1) && count <= 4096;
    for (uint32_t i = 0; ok && i < count; ++i) {
        Replay::Uniform u;
        uint32_t elements = 0;
        ok = read_text(f, u.name) && read_words(f, &u.type, 1) && read_words(f, &elements, 1) &&
             elements <= 4096;
        if (ok) {
            u.words.resize(size_t(elements) * 16);
            ok = read_words(f, u.words.data(), u.words.size());
        }
        r.uniforms.push_back(std::move(u));
    }
    std::fclose(f);
    return ok;
}

// Sets a uniform's elements from their 16 words each, by its type.
void set_uniform(GLint location, const Replay::Uniform& u) {
    const GLsizei n = GLsizei(u.words.size() / 16);
    std::vector<float> f;
    std::vector<GLint> k;
    auto packed = [&](size_t per) {
        for (GLsizei e = 0; e < n; ++e)
            for (size_t c = 0; c < per; ++c) {
                float v;
                GLint w;
                std::memcpy(&v, &u.words[size_t(e) * 16 + c], 4);
                std::memcpy(&w, &u.words[size_t(e) * 16 + c], 4);
                f.push_back(v);
                k.push_back(w);
            }
    };
    switch (u.type) {
    case GL_FLOAT:
        packed(1), glUniform1fv(location, n, f.data());
        break;
    case GL_FLOAT_VEC2:
        packed(2), glUniform2fv(location, n, f.data());
        break;
    case GL_FLOAT_VEC3:
        packed(3), glUniform3fv(location, n, f.data());
        break;
    case GL_FLOAT_VEC4:
        packed(4), glUniform4fv(location, n, f.data());
        break;
    case GL_FLOAT_MAT3:
        packed(9), glUniformMatrix3fv(location, n, GL_FALSE, f.data());
        break;
    case GL_FLOAT_MAT4:
        packed(16), glUniformMatrix4fv(location, n, GL_FALSE, f.data());
        break;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        packed(2), glUniform2iv(location, n, k.data());
        break;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        packed(3), glUniform3iv(location, n, k.data());
        break;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
        packed(4), glUniform4iv(location, n, k.data());
        break;
    default:
        packed(1), glUniform1iv(location, n, k.data());
        break; // ints, bools, samplers
    }
}

// A linked program of a full-screen quad (its corners at "at") reading the texture "image" from
// unit 0, in use; 0 when it does not compile or link.
GLuint image_program(const char* vertex, const char* pixel) {
    const GLuint program = link_program(vertex, pixel, {{"at", 0}});
    if (program) glUniform1i(glGetUniformLocation(program, "image"), 0);
    return program;
}

// The sky's layer: one full-screen quad with its texture.
struct Sky {
    GLuint program = 0, vao = 0, buffer = 0, texture = 0;

    // A `variant` of 1 or more tints the layer by its own constant: a program of its own to the
    // driver, compiled and made into machine code on its first draw.
    bool init(int variant = 0) {
        const char* vertex = "#version 330 core\n"
                             "in vec2 at;\n"
                             "out vec2 uv;\n"
                             "void main() { uv = at * 0.5 + 0.5; gl_Position = vec4(at, 0.5, 1.0); }\n";
        const std::string pixel = "#version 330 core\n"
                                  "in vec2 uv;\n"
                                  "uniform sampler2D image;\n"
                                  "out vec4 frag_out;\n"
                                  "void main() { frag_out = texture(image, uv)" +
                                  (variant ? " * " + std::to_string(1.0 / (variant + 1)) : std::string()) + "; }\n";
        if (!(program = image_program(vertex, pixel.c_str()))) return false;
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glEnableVertexAttribArray(0);
        const int edge = 32;
        std::vector<uint32_t> texels(size_t(edge) * edge);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, edge, edge, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return true;
    }
    void draw() const {
        glUseProgram(program);
        glBindVertexArray(vao);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    void release() {
        glDeleteTextures(1, &texture);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
};

// The present through a gamma ramp, as a device with a ramp and no hardware for it shows a
// frame: the frame's colour kept in a texture, read once a window pixel by a full-window pass
// that looks each channel up in the ramp's 256 steps, in place of the blit.
struct GammaPresent {
    GLuint program = 0, vao = 0, colour = 0;

    bool init(GLuint fbo, int width, int height) {
        const char* vertex = "#version 330 core\n"
                             "void main() {\n"
                             "    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
                             "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
                             "}\n";
        const char* pixel = "#version 330 core\n"
                            "uniform sampler2D image;\n"
                            "uniform vec4 ramp[256];\n"
                            "out vec4 frag_out;\n"
                            "int step_of(float v) { return int(clamp(v, 0.0, 1.0) * 255.0 + 0.5); }\n"
                            "void main() {\n"
                            "    ivec2 at = ivec2(gl_FragCoord.xy);\n"
                            "    vec4 c = texelFetch(image, ivec2(at.x, textureSize(image, 0).y - 1 - at.y), 0);\n"
                            "    frag_out = vec4(ramp[step_of(c.r)].r, ramp[step_of(c.g)].g, ramp[step_of(c.b)].b, 1.0);\n"
                            "}\n";
        if (!(program = image_program(vertex, pixel))) return false;
        std::vector<float> steps(256 * 4);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 4; ++c)
                steps[size_t(i) * 4 + c] = c == 3 ? 1.0f : float(std::pow(i / 255.0, 1.0 / 1.2));
        glUniform4fv(glGetUniformLocation(program, "ramp"), 256, steps.data());
        glGenVertexArrays(1, &vao);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void present(int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, colour);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    void release() {
        glDeleteTextures(1, &colour);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
};

// A window's context drawing into its own framebuffer (colour and depth-stencil) of the
// window's size, as every mode draws: a hidden window for the replays; gone with `close`.
struct DrawTarget {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, colour = 0, depth = 0;

    bool open(int width, int height, bool shown = false) {
        const int at = shown ? int(SDL_WINDOWPOS_CENTERED) : 0;
        window = SDL_CreateWindow("minimal", at, at, width, height,
                                  SDL_WINDOW_OPENGL | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
        if (!window) return false;
        context = SDL_GL_CreateContext(window);
        if (!context) return false;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void close() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
    }
};

// Runs `frames` frames after a first that fills the caches: each binds the framebuffer, draws
// and reads one pixel back, so the driver has done the frame before the next begins. Prints the
// median processor time of the drawing thread per frame.
template <typename Draw>
void time_frames(int frames, GLuint fbo, Draw draw) {
    std::vector<double> times;
    for (int frame = 0; frame <= frames; ++frame) {
        const double start = thread_seconds();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        draw();
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        if (frame > 0) times.push_back(thread_seconds() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.9f\n", times[times.size() / 2]);
}

// One target of a post-effect frame: a texture with its framebuffer.
struct PassTarget {
    GLuint fbo = 0, texture = 0;
    int width = 0, height = 0;

    bool make(int w, int h, bool half, GLuint depth) {
        width = w, height = h;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void release() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
    }
};

// A pass of a post-effect frame, as its command-line word gives it.
struct PostPass {
    enum Kind { SAMPLE, COPY, SCENE } kind = SAMPLE;
    int width = 0, height = 0, taps = 1;
    bool half = false, from_scene = false, onto_scene = false;
    PassTarget target;
    GLuint program = 0;
};

bool parse_pass(const char* word, PostPass& p) {
    if (std::strcmp(word, "scene") == 0) {
        p.kind = PostPass::SCENE;
        return true;
    }
    if (*word == '=') {
        p.kind = PostPass::COPY;
        return std::sscanf(word + 1, "%dx%d", &p.width, &p.height) == 2;
    }
    if (*word == '<') p.from_scene = true, ++word;
    int used = 0;
    if (std::sscanf(word, "%dx%d:%d%n", &p.width, &p.height, &p.taps, &used) != 3 || p.taps < 1 || p.taps > 64)
        return false;
    for (const char* c = word + used; *c; ++c) {
        if (*c == 'h')
            p.half = true;
        else if (*c == '+')
            p.onto_scene = true;
        else
            return false;
    }
    return true;
}

// A program reading `taps` texels of its input around each pixel and averaging them.
GLuint tap_program(int taps) {
    const std::string vertex = "#version 330 core\n"
                               "in vec2 at;\n"
                               "out vec2 uv;\n"
                               "void main() { uv = at * 0.5 + 0.5; gl_Position = vec4(at, 0.5, 1.0); }\n";
    const std::string pixel = "#version 330 core\n"
                              "in vec2 uv;\n"
                              "uniform sampler2D image;\n"
                              "uniform vec2 step;\n"
                              "out vec4 frag_out;\n"
                              "void main() {\n"
                              "    vec4 sum = vec4(0.0);\n"
                              "    for (int i = 0; i < " +
                              std::to_string(taps) +
                              "; ++i) sum += texture(image, uv + step * float(i - " + std::to_string(taps / 2) +
                              "));\n"
                              "    frag_out = sum / " +
                              std::to_string(taps) + ".0;\n}\n";
    return image_program(vertex.c_str(), pixel.c_str());
}

int run_passes(int frames, int width, int height, int count, char** words) {
    if (frames <= 0 || width <= 0 || height <= 0) return 2;
    std::vector<PostPass> passes(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        if (!parse_pass(words[i], passes[size_t(i)])) return 2;
    SDL_Window* window =
        SDL_CreateWindow("minimal", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // The plain frame's target: the square's colour, with the frame's depth.
    PassTarget scene;
    if (!scene.make(width, height, false, depth)) return 1;
    Sky square;
    if (!square.init()) return 1;
    for (PostPass& p : passes) {
        if (p.kind == PostPass::SCENE) p.width = width, p.height = height;
        if (p.width == 0 || p.height == 0) p.width = width, p.height = height;
        if (p.onto_scene) continue;
        if (!p.target.make(p.width, p.height, p.half, p.kind == PostPass::SCENE ? depth : 0)) return 1;
        if (p.kind == PostPass::SAMPLE && !(p.program = tap_program(p.taps))) return 1;
    }
    for (PostPass& p : passes)
        if (p.onto_scene && !(p.program = tap_program(p.taps))) return 1;

    // The square covers the middle eighth of the frame's width, as the benchmark's scene shows it.
    auto draw_square = [&] {
        glViewport(width * 7 / 16, height / 2 - width / 16, width / 8, width / 8);
        square.draw();
        glViewport(0, 0, width, height);
    };
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.16f, 0.2f, 0.24f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        draw_square();
        glDisable(GL_DEPTH_TEST);
        // A pass reads what the pass before it wrote, but a pass adding onto the square's target
        // leaves the next pass reading what it read; one pixel of the last target written is read.
        const PassTarget *last = &scene, *written = &scene;
        for (PostPass& p : passes) {
            const PassTarget* in = p.from_scene ? &scene : last;
            PassTarget* out = p.onto_scene ? &scene : &p.target;
            if (p.kind == PostPass::COPY) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, in->fbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out->fbo);
                glBlitFramebuffer(0, 0, in->width, in->height, 0, 0, out->width, out->height, GL_COLOR_BUFFER_BIT,
                                  GL_LINEAR);
            } else if (p.kind == PostPass::SCENE) {
                glBindFramebuffer(GL_FRAMEBUFFER, out->fbo);
                glViewport(0, 0, out->width, out->height);
                glClear(GL_COLOR_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                draw_square();
                glDisable(GL_DEPTH_TEST);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, out->fbo);
                glViewport(0, 0, out->width, out->height);
                if (p.onto_scene) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE);
                }
                glUseProgram(p.program);
                glUniform2f(glGetUniformLocation(p.program, "step"), 1.0f / float(in->width), 0.0f);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, in->texture);
                glBindVertexArray(square.vao);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                glDisable(GL_BLEND);
            }
            if (!p.onto_scene) last = out;
            written = out;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, written->fbo);
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    };
    std::vector<double> times;
    for (int i = 0; i <= frames; ++i) { // the first frame fills the caches
        const auto start = std::chrono::steady_clock::now();
        frame();
        if (i > 0) times.push_back(seconds_since(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("%.9f\n", times[times.size() / 2]);

    for (PostPass& p : passes) {
        if (!p.onto_scene) p.target.release();
        glDeleteProgram(p.program);
    }
    square.release();
    scene.release();
    glDeleteRenderbuffers(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}

int run_replay(const char* path, int frames) {
    const int width = 640, height = 480;
    Replay replay;
    if (frames <= 0 || !read_replay(path, replay)) return 1;
    DrawTarget target;
    if (!target.open(width, height)) return 1;
    const GLuint fbo = target.fbo;

    const GLuint program = link_program(replay.vertex.c_str(), replay.pixel.c_str(), replay.attributes);
    if (!program) return 1;
    for (const Replay::Uniform& u : replay.uniforms)
        set_uniform(glGetUniformLocation(program, u.name.c_str()), u);
    const GLint per_draw = glGetUniformLocation(program, replay.per_draw.c_str());
    // The positions feed the attribute at location 0, as the engine's declarations place them.

    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(replay.positions.size() * sizeof(float)),
                 replay.positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(replay.indices.size() * sizeof(uint32_t)),
                 replay.indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    // The engine's depth test passes equal depths, so every frame shades the same pixels again.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, width, height);

    time_frames(frames, fbo, [&] {
        for (const Replay::Draw& d : replay.draws) {
            glUniformMatrix4fv(per_draw, 1, GL_FALSE, d.matrix);
            glDrawElements(GL_TRIANGLES, GLsizei(d.count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(uintptr_t(d.first) * 4));
        }
    });

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    target.close();
    return 0;
}

// The 2D frame to replay, as the interface benchmark writes it: the framebuffer's size, the
// square textures' edges, then each batch: its vertices, its indices and its runs.
struct QuadFrame {
    struct Run {
        uint32_t first, count, texture, blend; // texture 0: none, else the k-th texture
    };
    struct Batch {
        std::vector<uint8_t> vertices; // 24 bytes each: x, y, z, colour (B, G, R, A), u, v
        std::vector<uint16_t> indices;
        std::vector<Run> runs;
    };
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> texture_edges;
    std::vector<Batch> batches;
};

bool read_quad_frame(const char* path, QuadFrame& q) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint32_t head[4] = {};
    bool ok = read_words(f, head, 4) && head[0] > 0 && head[0] <= 4096 && head[1] > 0 && head[1] <= 4096 &&
              head[2] <= 16 && head[3] > 0 && head[3] <= 64;
    if (ok) {
        q.width = head[0], q.height = head[1];
        q.texture_edges.resize(head[2]);
        ok = read_words(f, q.texture_edges.data(), head[2]);
        for (uint32_t edge : q.texture_edges)
            ok = ok && edge > 0 && edge <= 4096;
        q.batches.resize(head[3]);
    }
    for (QuadFrame::Batch& b : q.batches) {
        uint32_t n = 0;
        ok = ok && read_words(f, &n, 1) && n > 0 && n <= 65536;
        if (!ok) break;
        b.vertices.resize(size_t(n) * 24);
        ok = std::fread(b.vertices.data(), 1, b.vertices.size(), f) == b.vertices.size();
        uint32_t indices = 0;
        ok = ok && read_words(f, &indices, 1) && indices > 0 && indices <= 1u << 20;
        if (!ok) break;
        b.indices.resize(indices);
        ok = std::fread(b.indices.data(), 2, indices, f) == indices;
        for (uint16_t k : b.indices)
            ok = ok && k < n;
        uint32_t runs = 0;
        ok = ok && read_words(f, &runs, 1) && runs > 0 && runs <= 65536;
        if (!ok) break;
        b.runs.resize(runs);
        ok = read_words(f, b.runs.data(), size_t(runs) * 4);
        for (const QuadFrame::Run& r : b.runs)
            ok = ok && r.first + r.count <= indices && r.texture <= q.texture_edges.size();
    }
    std::fclose(f);
    return ok;
}

int run_quads(const char* path, int frames) {
    QuadFrame q;
    if (frames <= 0 || !read_quad_frame(path, q)) return 1;
    const int width = int(q.width), height = int(q.height);
    DrawTarget target;
    if (!target.open(width, height)) return 1;
    const GLuint fbo = target.fbo;

    // Positions are pixels from the screen's centre, y down, as the 2D view keeps them.
    const char* vertex = "#version 330 core\n"
                         "in vec3 at;\n"
                         "in vec4 tint;\n"
                         "in vec2 coord;\n"
                         "uniform vec2 half_size;\n"
                         "out vec4 v_tint;\n"
                         "out vec2 v_coord;\n"
                         "void main() {\n"
                         "    v_tint = tint;\n"
                         "    v_coord = coord;\n"
                         "    gl_Position = vec4(at.x / half_size.x, -at.y / half_size.y, 0.0, 1.0);\n"
                         "}\n";
    const char* pixel = "#version 330 core\n"
                        "in vec4 v_tint;\n"
                        "in vec2 v_coord;\n"
                        "uniform sampler2D image;\n"
                        "uniform bool textured;\n"
                        "out vec4 frag_out;\n"
                        "void main() { frag_out = textured ? v_tint * texture(image, v_coord) : v_tint; }\n";
    const GLuint program = link_program(vertex, pixel, {{"at", 0}, {"tint", 1}, {"coord", 2}});
    if (!program) return 1;
    glUniform2f(glGetUniformLocation(program, "half_size"), float(width) / 2, float(height) / 2);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    const GLint textured = glGetUniformLocation(program, "textured");

    std::vector<GLuint> textures(q.texture_edges.size());
    if (!textures.empty()) glGenTextures(GLsizei(textures.size()), textures.data());
    for (size_t t = 0; t < textures.size(); ++t) {
        const uint32_t edge = q.texture_edges[t];
        std::vector<uint32_t> texels(size_t(edge) * edge);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint32_t(i * 2654435761u >> 8) | 0x80000000u;
        glBindTexture(GL_TEXTURE_2D, textures[t]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(edge), GLsizei(edge), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(16));
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    time_frames(frames, fbo, [&] {
        for (const QuadFrame::Batch& b : q.batches) {
            // A fresh store each batch, so no draw waits for the one before.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.vertices.size()), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(b.vertices.size()), b.vertices.data());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indices.size() * 2), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(b.indices.size() * 2), b.indices.data());
            for (const QuadFrame::Run& r : b.runs) {
                glUniform1i(textured, r.texture ? 1 : 0);
                if (r.texture) glBindTexture(GL_TEXTURE_2D, textures[r.texture - 1]);
                if (r.blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(uintptr_t(r.first) * 2));
            }
        }
    });

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    glDeleteProgram(program);
    target.close();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    const bool replay = argc > 1 && std::strcmp(argv[1], "replay") == 0;
    const bool quads = argc > 1 && std::strcmp(argv[1], "quads") == 0;
    if ((replay || quads) && argc != 4) return 2;
    const bool post = argc > 1 && std::strcmp(argv[1], "passes") == 0;
    if (post && argc < 5) return 2;
    if (replay || quads || post) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        const int status = post    ? run_passes(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                                                argc - 5, argv + 5)
                           : quads ? run_quads(argv[2], std::atoi(argv[3]))
                                   : run_replay(argv[2], std::atoi(argv[3]));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return status;
    }
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1024, height = argc > 3 ? std::atoi(argv[3]) : 768;
    bool sky = false, gamma = false;
    int programs = 0;
    for (int i = 4; i < argc; ++i) {
        sky = sky || std::strcmp(argv[i], "sky") == 0;
        gamma = gamma || std::strcmp(argv[i], "gamma") == 0;
        if (std::strncmp(argv[i], "programs=", 9) == 0) programs = std::atoi(argv[i] + 9);
    }
    if (programs < 0 || programs > 64) return 2;
    if (frames <= 0 || width <= 0 || height <= 0) return 2;
    const auto start = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    DrawTarget target;
    if (!target.open(width, height, true)) return 1;
    SDL_GL_SetSwapInterval(0);
    SDL_Window* window = target.window;
    const GLuint fbo = target.fbo;
    Sky layers;
    if (sky && !layers.init()) return 1;
    GammaPresent ramp;
    if (gamma && !ramp.init(fbo, width, height)) return 1;
    std::vector<Sky> first_programs(size_t(programs), Sky{});
    for (int i = 0; i < programs; ++i)
        if (!first_programs[size_t(i)].init(i + 1)) return 1;

    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (sky) {
            layers.draw();
            glViewport(0, 0, width, height * 2 / 5); // the ground, in the window's lower rows
            layers.draw();
            glViewport(0, 0, width, height);
        }
        for (const Sky& p : first_programs) { // the first frame only (emptied below)
            glViewport(0, 0, 8, 8);
            p.draw();
            glViewport(0, 0, width, height);
        }
        if (gamma) {
            ramp.present(width, height);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(window);
    };
    frame();
    const double startup = seconds_since(start);
    for (Sky& p : first_programs)
        p.release();
    first_programs.clear();

    const auto loop = std::chrono::steady_clock::now();
    const double processor = thread_seconds();
    for (int i = 0; i < frames; ++i)
        frame();
    const double frames_seconds = seconds_since(loop);
    std::printf("%.9f %.9f %.9f\n", startup, frames_seconds, thread_seconds() - processor);
    if (sky) layers.release();
    if (gamma) ramp.release();

    target.close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
