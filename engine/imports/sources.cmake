# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CsvFile.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportKind.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportKind.h
  ${CMAKE_CURRENT_LIST_DIR}/ImportService.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportService.h
)
