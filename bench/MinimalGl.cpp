// The least programs of the engine's shape, the peers of the engine and batching benchmarks.
//
// bench_minimal_gl [N]: opens a 1024 x 768 window with an OpenGL 3.3 core context, draws each
// frame into its own framebuffer (colour and depth-stencil), blits it to the window upside
// down and swaps. Prints the seconds from the start of video to the first presented frame,
// then the seconds of N further frames.
//
// bench_minimal_gl draws FRAMES DRAWS VERTICES TRIANGLES: the same context on a 640 x 480
// framebuffer; a frame is DRAWS indexed draws of TRIANGLES triangles each from one mesh of
// VERTICES vertices (position, normal, texture coordinates, as the engine's static models),
// with a new world matrix before each draw and one pixel read back at the end. Prints the
// median processor time of the drawing thread per frame, in seconds.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

GLuint compile(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

int run_draws(int frames, int draws, int vertices, int triangles) {
    const int width = 640, height = 480;
    if (frames <= 0 || draws <= 0 || vertices < 3 || triangles <= 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("minimal", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;

    GLuint fbo = 0, colour = 0, depth = 0;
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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return 1;

    const char* vs = "#version 330 core\n"
                     "layout(location = 0) in vec3 position;\n"
                     "layout(location = 1) in vec3 normal;\n"
                     "layout(location = 2) in vec2 uv;\n"
                     "uniform mat4 world;\n"
                     "out vec3 shade;\n"
                     "void main() {\n"
                     "    gl_Position = world * vec4(position, 1.0);\n"
                     "    shade = abs(normal) + vec3(uv, 0.0);\n"
                     "}\n";
    const char* fs = "#version 330 core\n"
                     "in vec3 shade;\n"
                     "out vec4 colour;\n"
                     "void main() { colour = vec4(shade, 1.0); }\n";
    const GLuint program = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 1;
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return 1;
    glUseProgram(program);
    const GLint world = glGetUniformLocation(program, "world");

    // A ring of vertices in front of the camera, the triangles fanning over it.
    std::vector<float> vertex_data(size_t(vertices) * 8);
    for (int i = 0; i < vertices; ++i) {
        float* p = &vertex_data[size_t(i) * 8];
        const float a = 6.2831853f * float(i) / float(vertices);
        p[0] = 0.05f * std::cos(a);
        p[1] = 0.05f * std::sin(a);
        p[2] = 0.5f;
        p[5] = 1.0f;
        p[6] = 0.5f + 0.5f * std::cos(a);
        p[7] = 0.5f + 0.5f * std::sin(a);
    }
    std::vector<uint16_t> indices(size_t(triangles) * 3);
    for (int t = 0; t < triangles; ++t) {
        indices[size_t(t) * 3] = 0;
        indices[size_t(t) * 3 + 1] = uint16_t(1 + t % (vertices - 2));
        indices[size_t(t) * 3 + 2] = uint16_t(2 + t % (vertices - 2));
    }
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_data.size() * sizeof(float)), vertex_data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);

    std::vector<double> times;
    for (int frame = 0; frame <= frames; ++frame) { // the first frame fills the caches
        const double start = thread_seconds();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        for (int d = 0; d < draws; ++d) {
            float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            m[12] = -0.9f + 1.8f * float(d % 20) / 19.0f;
            m[13] = -0.9f + 1.8f * float((d / 20) % 20) / 19.0f;
            glUniformMatrix4fv(world, 1, GL_FALSE, m);
            glDrawElements(GL_TRIANGLES, triangles * 3, GL_UNSIGNED_SHORT, nullptr);
        }
        uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        if (frame > 0) times.push_back(thread_seconds() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.9f\n", times[times.size() / 2]);

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    const bool draws = argc > 1 && std::strcmp(argv[1], "draws") == 0;
    if (draws && argc != 6) return 2;
    if (draws) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        const int status =
            run_draws(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return status;
    }
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int width = 1024, height = 768;
    const auto start = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);

    GLuint fbo = 0, colour = 0, depth = 0;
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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return 1;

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
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
    };
    frame();
    const double startup = seconds_since(start);

    const auto loop = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    const double frames_seconds = seconds_since(loop);
    std::printf("%.9f %.9f\n", startup, frames_seconds);

    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
