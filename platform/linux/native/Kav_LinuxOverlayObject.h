#ifndef Kav_LinuxOverlayObject_H
#define Kav_LinuxOverlayObject_H

namespace Kav
{

class DisplayObject;

// Ends an object the engine drew for itself on the display's overlay (a
// dialog box, a picker, the camera, the video and its controls, the splash
// screen): the group holding it deletes it as it takes it out, and one in no
// group is deleted here.
void RemoveOverlayObject(DisplayObject* object);

} // namespace Kav

#endif
