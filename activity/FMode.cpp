/*
 * Enters each mode among the activity message dispatcher's listeners as it is built.
 */
#include "activity/FMode.h"

#include "framework/activitymsg/TActivityMsgDispatcher.h"

FMode::FMode(FPane* pane) : TActivityMsgListener(kModeMask, 0), m_pane(pane) {
  TActivityMsgDispatcher::Instance().AddListener(this);
}

FMode::~FMode() {
  m_pane = nullptr;
}
