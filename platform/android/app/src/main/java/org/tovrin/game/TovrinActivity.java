package org.tovrin.game;

import org.libsdl.app.SDLActivity;

/**
 * Tovrin's one activity. SDLActivity loads the native libraries listed here,
 * in order, and calls SDL_main in the last one (libmain.so, the game).
 */
public class TovrinActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}
