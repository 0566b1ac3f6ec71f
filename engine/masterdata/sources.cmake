# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GoodsService.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsService.h
  ${CMAKE_CURRENT_LIST_DIR}/SizeRatios.cpp ${CMAKE_CURRENT_LIST_DIR}/SizeRatios.h
)
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MasterCaptions.cpp ${CMAKE_CURRENT_LIST_DIR}/MasterCaptions.h
)
