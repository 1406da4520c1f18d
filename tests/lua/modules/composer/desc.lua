-- A scene filled from desc.qmscene.
return require("composer").newScene("desc")
