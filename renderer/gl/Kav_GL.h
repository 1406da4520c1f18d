#ifndef Kav_GL_H
#define Kav_GL_H

// The one place the GL backend takes its headers from.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#endif
