/*
 * Saves and restores the queue's flags as raw bytes, without conversion.
 */
#include "core/File.h"
#include "game/MessageQueue.h"

int32_t MessageQueue::write_save(File* file) {
    return file->file_write(flags, sizeof flags);
}

int32_t MessageQueue::read_save(File* file) {
    return file->file_read(flags, sizeof flags);
}
