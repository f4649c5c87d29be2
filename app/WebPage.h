#pragma once
#include "app/WindowSession.h"

/// The browser page's side of a window run: what its script may ask of the running game
/// (exported functions, see WebPage.cpp). Only in the browser build.
namespace WebPage {

/// The run the page's functions look at, from its first frame on.
void Attach(WindowSession::Loop* loop);

}  // namespace WebPage
