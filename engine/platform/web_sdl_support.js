// Linked with --js-library: the page functions that SDL's audio calls from its own page code,
// which emscripten includes only when a library asks for them; and the device pixel ratio SDL
// sizes the drawable by, capped.
mergeInto(LibraryManager.library, {
  tiltway_sdl_audio_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  tiltway_sdl_audio_support: function () {},

  // A phone's screen has 2.5 or 3 device pixels to a CSS pixel: drawn at that, a frame costs 2.3
  // times what it costs at 2, and a software or small GPU cannot hold 60 fps. The drawable is
  // at most twice the page's size (the page's setting maxPixelRatio, in window.tiltwaySettings,
  // says another cap); the browser scales it up to the screen. The layout counts in CSS pixels, so only the
  // sharpness changes.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1;
    var cap = Number((Module['tiltwaySettings'] || {})['maxPixelRatio']) || 2;
    return Math.min(ratio, cap);
  },
});
