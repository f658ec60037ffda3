/*
 * Keeps one chooser pointer for the whole program in a function's static, which shared() reads and
 * setShared() replaces.
 */
#include "FileChooser.h"

namespace qv {

namespace {
FileChooser*& chooserSlot()
{
    static FileChooser* chooser = nullptr;
    return chooser;
}
} // namespace

FileChooser* FileChooser::shared() { return chooserSlot(); }
void FileChooser::setShared(FileChooser* chooser) { chooserSlot() = chooser; }

} // namespace qv
