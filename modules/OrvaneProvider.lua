-- Base class of provider modules.

return require("OrvanePrototype"):newClass("OrvaneProvider")
