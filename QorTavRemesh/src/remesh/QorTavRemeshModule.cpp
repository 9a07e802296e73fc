// Anchors the module's shared library; its classes live in the files beside this one.
