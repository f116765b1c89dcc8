// Linked with --js-library: the page functions that SDL's audio calls from its own page code,
// which emscripten includes only when a library asks for them.
mergeInto(LibraryManager.library, {
  tiltway_sdl_audio_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  tiltway_sdl_audio_support: function () {},
});
