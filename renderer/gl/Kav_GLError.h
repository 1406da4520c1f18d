#ifndef Kav_GLError_H
#define Kav_GLError_H

namespace Kav
{

// Debugging aids: the renderer itself never checks GL errors.
void GLCheckError(const char* file, int line);
void GLLogError(const char* format, const char* file, int line);

} // namespace Kav

#endif
