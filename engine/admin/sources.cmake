# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AccountSetBackup.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountSetBackup.h
  ${CMAKE_CURRENT_LIST_DIR}/OperatorService.cpp ${CMAKE_CURRENT_LIST_DIR}/OperatorService.h
)
