// The installer's own controls, made by the layouts through the kit's control factory.
#pragma once

// Registers CControlExUI, COptionExUI and CProgressExUI under the skin's tags (and their short
// interface names). Call once before the first layout is built; calling again does no harm.
void RegisterInstallerControls();
