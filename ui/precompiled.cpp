// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing to compile: the target ondamar_widget_headers exists to make the
// precompiled Qt headers that the widget floors and the program share, and
// CMake makes them only for a target with a source file.
