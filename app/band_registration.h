#ifndef SNAPVINE_APP_BAND_REGISTRATION_H_
#define SNAPVINE_APP_BAND_REGISTRATION_H_

// How the band library registers itself: the class IEHook as an
// apartment-threaded in-process server with its ProgIDs, the value under
// HKLM\Software\Microsoft\Internet Explorer\Toolbar that makes the browser
// offer it as a toolbar, and the keys of its type library VINEBOXLib 1.0.
// Removal takes away the ProgIDs, the class's key and the type library's,
// and the Toolbar value, keeping every key of the Toolbar path and the
// HKCR\CLSID key.
//
// Threads: any thread; ShowBandAfterRegistration on a thread that may make
// a browser (one whose messages are dispatched).

#include "app/registration_script.h"

// The class's and the toolbar's entries.
const CRegistrationScript& BandRegistrationScript();
// The type library's entries.
const CRegistrationScript& TypeLibraryScript();

// Switches the band on for the user right after registering: an invisible
// browser (the browser application's class, which the hosting program
// provides) is asked to show the band's bar, then closed. Nothing happens,
// quietly, when no browser can be made.
void ShowBandAfterRegistration();

#endif  // SNAPVINE_APP_BAND_REGISTRATION_H_
