#pragma once
// Model files read into planes: a static model whose materials take two textures of the
// caller's choosing.
class Plane;

class ModelFile {
public:
    // The model file (an archive member of the model folders, else the loose file) as a
    // plane whose every material shows texture_1 in its first slot and texture_2 in its
    // second; null, and nothing reported, when the file is missing or damaged: the scenes that
    // ask for such a model are drawn without it.
    static Plane* load_static(const char* path, const char* texture_1, const char* texture_2);
};
