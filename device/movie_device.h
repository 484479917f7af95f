// The movie device: a frame-exact digital-video device on FFmpeg, opened for files.
//
// Its files, by concern:
//
//   The command face
//     movie_device.cpp    registration: the factory and what belongs to the device type (volumes)
//     movie_commands.cpp  the command table and each command's flags
//     movie_session.cpp   opening (header, frame count and first picture side by side) and closing
//
//   Which frame, and its number
//     media_probe.cpp     the file's streams and the frame index: from the container's index, the
//                         index cache, or a scan of packet headers (a big file's ends at open, the
//                         rest in the background)
//     frame_index.cpp     where a frame's number is decided: packets to frame numbers, keyframe
//                         groups, picture types (plain data)
//     index_cache.cpp     the per-user cache of the frame indexes scans have read
//
//   Decoding and keeping pictures
//     video_decoder.cpp   decoding a keyframe group from its keyframe, numbering the pictures
//     cache_worker.cpp    the one decoding thread: focus frame, read-ahead, read-behind
//     frame_cache.cpp     decoded frames by number within a byte budget, ranked (plain data)
//     frame_store.cpp     where the UI thread and the worker meet (cache, focus, wake-ups)
//     ff_util.cpp         small FFmpeg helpers: owned inputs, read time limits, error texts
//     ff_log.cpp          FFmpeg's log through the player's: hidden unless ORBELLE_FFMPEG_LOG names a level
//
//   Time and play
//     play_clock.cpp      position over time at a speed and direction (plain data)
//     movie_playback.cpp  play, stop, seek; the presenter's tick; full screen
//     presenter.cpp       the UI thread's play timer and the door for queued calls
//     audio_output.cpp    sound: feeder thread, tempo, the sound device's callback with the gains
//
//   Showing pictures
//     frame_image.cpp     where the picture is converted: decoded pictures to Qt images (colour
//                         matrix and range, HDR, display aspect, rotation)
//     picture_scaler.cpp  pictures converted to the window's size on a thread of their own, ahead of play
//     picture_view.cpp    zoom and pan of the window's picture (pixels as blocks from twice the size)
//     frame_facts.cpp     the frame's facts drawn in the picture's corner (number, timecode, type)
//     video_window.cpp    the decorated and the full-screen windows
//
//   Beyond play
//     section_export.cpp  a section written as a movie of exactly its frames: whole groups copied,
//                         the partial ends encoded again, on threads of its own
//     export_file.cpp     the file it writes, written on a thread of its own behind the muxer
#pragma once

#include "mci/interpreter.h"

namespace dev {

// Makes the interpreter open files with the movie device.
void RegisterMovieDevice(mci::Interpreter& interpreter);

}  // namespace dev
