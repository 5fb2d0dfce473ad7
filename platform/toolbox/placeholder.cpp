// The in-house toolbox library.
