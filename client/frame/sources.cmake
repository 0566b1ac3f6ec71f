# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundWork.cpp ${CMAKE_CURRENT_LIST_DIR}/BackgroundWork.h
  ${CMAKE_CURRENT_LIST_DIR}/BusinessWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/BusinessWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/ChildCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ChildShortcuts.cpp ${CMAKE_CURRENT_LIST_DIR}/ChildShortcuts.h
  ${CMAKE_CURRENT_LIST_DIR}/CloseQuestion.cpp ${CMAKE_CURRENT_LIST_DIR}/CloseQuestion.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandNumbers.h
  ${CMAKE_CURRENT_LIST_DIR}/CriteriaStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/CriteriaStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/DataNotices.cpp ${CMAKE_CURRENT_LIST_DIR}/DataNotices.h
  ${CMAKE_CURRENT_LIST_DIR}/DatasetModel.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetModel.h
  ${CMAKE_CURRENT_LIST_DIR}/DatasetScope.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetScope.h
  ${CMAKE_CURRENT_LIST_DIR}/DatePicker.cpp ${CMAKE_CURRENT_LIST_DIR}/DatePicker.h
  ${CMAKE_CURRENT_LIST_DIR}/GridColumn.h
  ${CMAKE_CURRENT_LIST_DIR}/LoggedIn.cpp ${CMAKE_CURRENT_LIST_DIR}/LoggedIn.h
  ${CMAKE_CURRENT_LIST_DIR}/LookupField.cpp ${CMAKE_CURRENT_LIST_DIR}/LookupField.h
  ${CMAKE_CURRENT_LIST_DIR}/PickList.cpp ${CMAKE_CURRENT_LIST_DIR}/PickList.h
  ${CMAKE_CURRENT_LIST_DIR}/Shell.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/TabGuard.cpp ${CMAKE_CURRENT_LIST_DIR}/TabGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowRegistry.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowRegistry.h
)
